#pragma once

#include "framework/typ/ResPath.h"
#include "ui/kit/adapter/ObjectAdapter.h"

namespace ui {

// The rows of one page of a listing: one per item of the visitor, and a
// "more" row last when the visitor has more and the adapter was asked for it.
class TResVisitorAdapter : public TObjectAdapter {
 public:
  void SetVisitor(const vostra::Ref<vostra::IResVisitor>& aVisitor, bool aUseMore);
  const vostra::Ref<vostra::IResVisitor>& Visitor() const { return FVisitor; }
  // The row's path; nil for the "more" row, a row the visitor does not have,
  // and without visitor.
  vostra::IResPath GetPath(int aRow);

  int GetRowCount() override;
  vostra::Ref<vostra::IArcObject> GetItem(int aRow) override;
  // A path's: the resource manager's title of its last element; anything
  // else as the base.
  QString TitleOf(const vostra::Ref<vostra::IArcObject>& aObject) override;
  // A path's: its last id as text ("<type>:<id>"); anything else as the base.
  QString SubTitleOf(const vostra::Ref<vostra::IArcObject>& aObject) override;

  // The titles of the adapters that show paths among other objects.
  static QString PathOrObjectTitle(const vostra::Ref<vostra::IArcObject>& aObject);
  static QString PathSubTitle(const vostra::Ref<vostra::IArcObject>& aObject);

 private:
  vostra::Ref<vostra::IResVisitor> FVisitor;
  vostra::Ref<TMoreObject> FMoreObject;
};

using IResVisitorAdapter = vostra::Ref<TResVisitorAdapter>;

}  // namespace ui
