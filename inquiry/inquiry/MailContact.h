#pragma once

#include <string>

#include "framework/core/Ref.h"
#include "framework/rc/RcList.h"
#include "framework/rc/RcObject.h"

namespace inquiry {

// One entry of the address book that the mail editor offers: a display name
// and a bare address.
class TRcMailContact : public vostra::TRcObject {
 public:
  TRcMailContact(std::string aName, std::string aMail)
      : FName(std::move(aName)), FMail(std::move(aMail)) {}

  static vostra::Ref<TRcMailContact> Create(std::string aName, std::string aMail) {
    return vostra::MakeRef<TRcMailContact>(std::move(aName), std::move(aMail));
  }

  const std::string& Name() const { return FName; }
  void SetName(std::string aValue) { FName = std::move(aValue); }
  const std::string& Mail() const { return FMail; }
  void SetMail(std::string aValue) { FMail = std::move(aValue); }

 protected:
  ~TRcMailContact() override = default;

 private:
  std::string FName;
  std::string FMail;
};

using TRcMailContactList = vostra::TRcList<TRcMailContact>;

}  // namespace inquiry
