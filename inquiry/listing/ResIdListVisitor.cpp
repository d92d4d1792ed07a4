#include "inquiry/listing/ResIdListVisitor.h"

#include <utility>

namespace inquiry {

TResIdListVisitor::TResIdListVisitor(vostra::Ref<vostra::TRcList<TRcResId>> aList)
    : FList(std::move(aList)) {}

int TResIdListVisitor::Count() { return FList ? FList->GetCount() : 0; }

vostra::Ref<TRcResId> TResIdListVisitor::Current() {
  // The index is 0 for an empty list too: nothing to give then.
  if (FIndex < 0 || FIndex >= Count()) return nullptr;
  return vostra::Ref<TRcResId>(FList->GetItem(FIndex));
}

bool TResIdListVisitor::MoveTo(int AIndex) {
  if (AIndex < 0 || AIndex >= Count()) return false;
  FIndex = AIndex;
  return true;
}

void TResIdListVisitor::SetOnCountChangedListener(
    const vostra::Ref<IResVisitor_OnCountChangedListener>& /*aListener*/) {}

}  // namespace inquiry
