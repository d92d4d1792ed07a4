#pragma once

#include <string>

#include "framework/arc/ArcObject.h"
#include "framework/core/Types.h"
#include "framework/manager/TitlePrintable.h"
#include "framework/rtti/ClassInfo.h"

namespace biz {

class TRealAccount;

class IRealAccount : public virtual vostra::IArcObject {
 public:
  virtual TRealAccount* ORealAccount() = 0;
};

// The platform user on the business server that a login account refers to.
// The property names are the names of the server's reply members, spelling
// included ("Iinkman" is the contact person).
class TRealAccount : public vostra::TArcObject,
                     public virtual IRealAccount,
                     public virtual vostra::ITitlePrintable {
 public:
  // What Account holds.
  enum TAccountNameType { antMobile, antEmail, antUsername };

  std::string Account;
  TAccountNameType AccountNameType = antMobile;
  std::string Password;
  vostra::TDateTime CreateTime;
  std::string Profile_Nickname;
  std::string Profile_ChineseName;
  std::string Profile_Sex;
  std::string Profile_Email;
  // The picture's address on the file server, or while the user edits the
  // profile, a local picture file the user chose.
  std::string Profile_ImageURL;
  std::string Profile_Address;
  std::string Company_Iinkman;
  std::string Company_ImageURL;  // like Profile_ImageURL
  std::string Company_Department;
  std::string Company_FixedTelephone;
  std::string Company_Mobile;
  std::string Company_ContactEmail;
  std::string Company_Name;
  std::string Company_ShortName;
  std::string Company_Province;
  std::string Company_City;
  std::string Company_Addreess;
  std::string Company_PurchasePurpose;
  std::string Company_Number;
  std::string Company_Industry;
  std::string Company_Nature;

  TRealAccount* ORealAccount() override { return this; }
  std::string TitleString() override { return Profile_Nickname; }

  // The enumeration name ("antEmail").
  static std::string AccountNameTypeName(TAccountNameType aType);

  VOSTRA_ARC_CLASS_INFO(TRealAccount)

 protected:
  ~TRealAccount() override = default;
};

// AccountNameType is shown by its name and is not filled from a reply by name.
VOSTRA_BEGIN_CLASS_INFO(TRealAccount)
VOSTRA_PROPERTY(Account)
VOSTRA_GETTER("AccountNameType", [](const TRealAccount& a) {
  return TRealAccount::AccountNameTypeName(a.AccountNameType);
})
VOSTRA_PROPERTY(Password)
VOSTRA_PROPERTY(CreateTime)
VOSTRA_PROPERTY(Profile_Nickname)
VOSTRA_PROPERTY(Profile_ChineseName)
VOSTRA_PROPERTY(Profile_Sex)
VOSTRA_PROPERTY(Profile_Email)
VOSTRA_PROPERTY(Profile_ImageURL)
VOSTRA_PROPERTY(Profile_Address)
VOSTRA_PROPERTY(Company_Iinkman)
VOSTRA_PROPERTY(Company_ImageURL)
VOSTRA_PROPERTY(Company_Department)
VOSTRA_PROPERTY(Company_FixedTelephone)
VOSTRA_PROPERTY(Company_Mobile)
VOSTRA_PROPERTY(Company_ContactEmail)
VOSTRA_PROPERTY(Company_Name)
VOSTRA_PROPERTY(Company_ShortName)
VOSTRA_PROPERTY(Company_Province)
VOSTRA_PROPERTY(Company_City)
VOSTRA_PROPERTY(Company_Addreess)
VOSTRA_PROPERTY(Company_PurchasePurpose)
VOSTRA_PROPERTY(Company_Number)
VOSTRA_PROPERTY(Company_Industry)
VOSTRA_PROPERTY(Company_Nature)
VOSTRA_END_CLASS_INFO()

}  // namespace biz
