#pragma once

#include "framework/arc/ArcObject.h"
#include "framework/core/Ref.h"
#include "framework/rc/RcList.h"
#include "inquiry/listing/ResVisitor.h"
#include "inquiry/res/ResId.h"

namespace inquiry {

// What every visitor of the mail-side listings does: it keeps the list it was
// made with alive and walks it. The lists never change after they are made,
// so the count never changes and a listener is never called.
class TResIdListVisitor : public vostra::TArcObject, public virtual IResVisitor {
 public:
  // aList may be nil: the visitor then has nothing to visit.
  explicit TResIdListVisitor(vostra::Ref<vostra::TRcList<TRcResId>> aList);

  int Count() override;
  vostra::Ref<TRcResId> Current() override;
  bool MoveTo(int AIndex) override;
  bool IsCountChangeAble() override { return false; }
  void SetOnCountChangedListener(
      const vostra::Ref<IResVisitor_OnCountChangedListener>& aListener) override;

  // The index Current reads, 0 at first.
  int CurrentIndex() const { return FIndex; }

 protected:
  ~TResIdListVisitor() override = default;

 private:
  vostra::Ref<vostra::TRcList<TRcResId>> FList;
  int FIndex = 0;
};

}  // namespace inquiry
