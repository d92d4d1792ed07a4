#pragma once

#include <vector>

#include "ui/kit/adapter/ObjectAdapter.h"

namespace ui {

// The rows of a list of its own: one per element, in order. T is a Ref to an
// interface-counted object (vostra::Ref<biz::ICustomsCodeInfo>).
template <class T>
class TListAdapter : public TObjectAdapter {
 public:
  void AddT(const T& aT) { FList.push_back(aT); }
  // Raises std::out_of_range for a row it does not have.
  T GetItemT(int aRow) const { return FList.at(static_cast<std::size_t>(aRow)); }
  void Clear() { FList.clear(); }

  int GetRowCount() override { return static_cast<int>(FList.size()); }
  vostra::Ref<vostra::IArcObject> GetItem(int aRow) override {
    if (aRow < 0 || aRow >= GetRowCount()) return nullptr;
    return FList[static_cast<std::size_t>(aRow)];
  }

 private:
  std::vector<T> FList;
};

}  // namespace ui
