#pragma once

#include <string>

#include "framework/core/Ref.h"
#include "framework/rc/RcObject.h"
#include "inquiry/mail/MailRaw.h"
#include "inquiry/res/ResId.h"

namespace inquiry {

// A signature of a mail account: its id (of type rtSigin), its name and the
// file of its mail source, Accounts/<account>/Sign/<signature>/AccountSign.eml.
// A new signature has no file name until it is saved or read from its
// account. Made only by TRcAccountSignForRawMail. One thread at a time.
class TRcAccountSign : public vostra::TRcObject {
 public:
  TRcResId* ResId() const { return FResId.get(); }
  const std::string& SignName() const { return FSignName; }
  void SetSignName(std::string aValue) { FSignName = std::move(aValue); }
  // A UTF-8 path; "" while the signature has no file.
  const std::string& EmlFileName() const { return FEmlFileName; }
  void SetEmlFileName(std::string aValue) { FEmlFileName = std::move(aValue); }

  // The mail source file exists.
  bool CheckHasSign() const;
  // The raw mail of the file; nil without the file. EInOutError when it
  // cannot be read.
  vostra::Ref<TRcMailRaw> LoadMailRaw() const;
  // Writes the raw bytes of aMailRaw to the file, whole or not at all.
  // kTextAccountSignMailRawNil for nil, kTextAccountSignNoFile without a file name.
  void SaveMailRaw(const TRcMailRaw* aMailRaw) const;
  static vostra::Ref<TRcMailRaw> CreateEmptyMailRaw();

 protected:
  explicit TRcAccountSign(vostra::Ref<TRcResId> aResId) : FResId(std::move(aResId)) {}
  ~TRcAccountSign() override = default;

 private:
  const vostra::Ref<TRcResId> FResId;
  std::string FSignName;
  std::string FEmlFileName;
};

}  // namespace inquiry
