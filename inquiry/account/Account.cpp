/*
 * Implements what the account record does beyond plain field access, with setting values guarded
 * by one non-recursive lock that is held only while they are copied or replaced.
 */
#include "inquiry/account/Account.h"

#include "framework/core/Exception.h"
#include "framework/util/SafeSprintf.h"
#include "inquiry/Texts.h"
#include "inquiry/server/ServerDriver.h"

namespace inquiry {

vostra::TDateTime MinAccountDate() {
  static const vostra::TDateTime kMin = vostra::TDateTime::Encode({100, 1, 1, 0, 0, 0, 0});
  return kMin;
}

void TRcAccount::SetReceiveMailType(TReceiveMailMode aValue) {
  Set(&TAccountValues::ReceiveMailType, aValue);
  TServerDriver* driver = ServerDriver();
  if (driver == nullptr) throw vostra::Exception(kTextServerDriverNotBuilt);
  // Set has already released the values lock; Email() takes it again, which would deadlock if it
  // were still held.
  driver->SaveReceiveMailTypeToNorvik(Email(), aValue == rmmForeign ? "1" : "0");
}

TAccountValues TRcAccount::Values() const {
  std::lock_guard lock(FValuesLock);
  return FValues;
}

void TRcAccount::AssignValues(TAccountValues aValues) {
  std::lock_guard lock(FValuesLock);
  FValues = std::move(aValues);
}

std::string TRcAccount::ToString() const {
  // One copy serves both the test and the result.
  std::string name = Name();
  if (!name.empty()) return name;
  return vostra::SafeSprintf(kTextAccountNoName, FResId ? FResId->ToString() : std::string("nil"));
}

}  // namespace inquiry
