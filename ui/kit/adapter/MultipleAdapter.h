#pragma once

#include <vector>

#include "framework/typ/ResPath.h"
#include "ui/kit/adapter/ObjectAdapter.h"

namespace ui {

// The rows of several objects in the order they were added: a visitor gives
// one row per item, a "more" object its visitor's items and then itself, any
// other object one row.
class TMultipleAdapter : public TObjectAdapter {
 public:
  // With aUseMore, a visitor that has more is added as a "more" object.
  void AddObject(const vostra::Ref<vostra::IArcObject>& aObject, bool aUseMore);
  void ClearObject();
  int ObjectCount() const { return static_cast<int>(FList.size()); }
  // The aIndex-th added object (the visitor of a "more" object); nil outside.
  vostra::Ref<vostra::IArcObject> ObjectAt(int aIndex) const;
  // The row's path; nil for a row that shows no path.
  vostra::IResPath GetPath(int aRow);

  int GetRowCount() override;
  vostra::Ref<vostra::IArcObject> GetItem(int aRow) override;
  // As TResVisitorAdapter's.
  QString TitleOf(const vostra::Ref<vostra::IArcObject>& aObject) override;
  QString SubTitleOf(const vostra::Ref<vostra::IArcObject>& aObject) override;

 private:
  void DropCaches();

  std::vector<vostra::Ref<vostra::IArcObject>> FList;
  // The rows of all objects; -1 until counted.
  int FCount = -1;
  // The last row asked for and its object; -1 when none.
  int FRow = -1;
  vostra::Ref<vostra::IArcObject> FObject;
};

using IMultipleAdapter = vostra::Ref<TMultipleAdapter>;

}  // namespace ui
