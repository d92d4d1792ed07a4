#pragma once

#include "framework/arc/ArcObject.h"
#include "framework/manager/ListOption.h"
#include "framework/typ/ResPath.h"
#include "framework/typ/ResType.h"

namespace vostra {

// One page of a listing: a read-only, positioned list of the full paths of
// the items under one parent path, with the paging facts. Apart from the
// position it never changes; one thread uses it at a time.
class IResVisitor : public virtual IArcObject {
 public:
  // The parent path that was listed.
  virtual IResPath Path() = 0;
  // The type of the listed items.
  virtual Ref<IResType> Typ() = 0;
  // The option the listing was made with (may be nil).
  virtual Ref<IListOption> Option() = 0;
  virtual bool HasMore() = 0;
  // 0-based.
  virtual int CurrPage() = 0;
  virtual int TotalPage() = 0;
  virtual int Count() = 0;
  // The full path of the item at the current position; nil when empty.
  virtual IResPath Current() = 0;
  // Sets the position when 0 <= aPos < Count; otherwise answers False and
  // keeps it.
  virtual bool Move(int aPos) = 0;
};

}  // namespace vostra
