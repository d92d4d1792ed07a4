#pragma once

#include "framework/manager/ResVisitor.h"

namespace vostra {

inline constexpr const char* kTextValueNil = "值不能为nil";

class TVisitorInfo;
// The snapshot is handed around as a counted reference to its object.
using IVisitorInfo = Ref<TVisitorInfo>;

// A snapshot of a visitor from which a listing is continued (newer items,
// more items, another page).
class TVisitorInfo : public TArcObject {
 public:
  // Raises kTextValueNil for a nil visitor. Takes the first and the last
  // item by moving the visitor, which is left at its last item: take the
  // snapshot on the thread that owns the visitor.
  explicit TVisitorInfo(const Ref<IResVisitor>& aVisitor);

  const IResPath& Path() const { return FPath; }
  const Ref<IResType>& Typ() const { return FTyp; }
  // A clone of the visitor's option; nil when it had none.
  const Ref<IListOption>& Option() const { return FOption; }
  // Path of the first item; nil when the visitor was empty.
  const IResPath& First() const { return FFirst; }
  // Path of the last item; nil when the visitor was empty.
  const IResPath& Last() const { return FLast; }
  int CurrPage() const { return FCurrPage; }

 protected:
  ~TVisitorInfo() override = default;

 private:
  IResPath FPath;
  Ref<IResType> FTyp;
  Ref<IListOption> FOption;
  IResPath FFirst;
  IResPath FLast;
  int FCurrPage = 0;
};

}  // namespace vostra
