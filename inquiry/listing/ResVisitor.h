#pragma once

#include "framework/arc/ArcObject.h"
#include "framework/core/Ref.h"
#include "inquiry/res/ResId.h"

namespace inquiry {

class IResVisitor;

// Told when the number of items of a visitor changed.
class IResVisitor_OnCountChangedListener : public virtual vostra::IArcObject {
 public:
  virtual void OnCountChanged(IResVisitor* aResVisitor) = 0;
};

// A cursor over the ids of one mail-side listing. Each visitor belongs to
// the caller that listed it: one thread at a time.
class IResVisitor : public virtual vostra::IArcObject {
 public:
  virtual int Count() = 0;
  // The id at the current index; nil when there is nothing to visit.
  virtual vostra::Ref<TRcResId> Current() = 0;
  // Sets the current index when 0 <= AIndex < Count; otherwise false and the
  // index stays.
  virtual bool MoveTo(int AIndex) = 0;
  virtual bool IsCountChangeAble() = 0;
  virtual void SetOnCountChangedListener(
      const vostra::Ref<IResVisitor_OnCountChangedListener>& aListener) = 0;
};

}  // namespace inquiry
