/*
 * Copies a visitor's path, type, option, end items and page number, so that a listing can be
 * continued without it.
 */
#include "framework/manager/VisitorInfo.h"

#include "framework/core/Exception.h"

namespace vostra {

TVisitorInfo::TVisitorInfo(const Ref<IResVisitor>& aVisitor) {
  if (!aVisitor) throw Exception(kTextValueNil);
  FPath = aVisitor->Path();
  FTyp = aVisitor->Typ();
  if (Ref<IListOption> option = aVisitor->Option()) FOption = option->Clone();
  // With one item both moves go to 0, so first and last are the same path.
  if (int count = aVisitor->Count(); count > 0) {
    aVisitor->Move(0);
    FFirst = aVisitor->Current();
    aVisitor->Move(count - 1);
    FLast = aVisitor->Current();
  }
  FCurrPage = aVisitor->CurrPage();
}

}  // namespace vostra
