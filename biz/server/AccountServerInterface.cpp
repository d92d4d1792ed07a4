/*
 * Turns account requests into calls of the account server's actions and the replies back into ids,
 * accounts or success flags. Login uses JsonHttpQuery and CheckResult directly because it needs
 * the server's error code; the other methods go through Query or QueryOk. Field names are mapped
 * by two pair tables when an account is read and written out one by one when it is saved.
 */
#include "biz/server/AccountServerInterface.h"

#include <initializer_list>
#include <string_view>
#include <utility>

namespace biz {

using namespace vostra;

namespace {

// Each pair joins a key of the server's userProfile object to the name of an account property, for
// CopyByPairs in GetAccountById.
constexpr TNamePair kProfilePairs[] = {
    {"nickName", "Profile_Nickname"}, {"chineseName", "Profile_ChineseName"},
    {"sex", "Profile_Sex"},           {"email", "Profile_Email"},
    {"imageURL", "Profile_ImageURL"}, {"address", "Profile_Address"},
};

// SaveAccount sends these same keys from its own list, so a new company field has to be added in
// both places. The spellings are looked up as they stand and must not be tidied on one side alone.
constexpr TNamePair kCompanyPairs[] = {
    {"linkman", "Company_Iinkman"},
    {"department", "Company_Department"},
    {"fixedTelephone", "Company_FixedTelephone"},
    {"mobile", "Company_Mobile"},
    {"contactEmail", "Company_ContactEmail"},
    {"companyName", "Company_Name"},
    {"province", "Company_Province"},
    {"city", "Company_City"},
    {"companyAddreess", "Company_Addreess"},
    {"purchasePurpose", "Company_PurchasePurpose"},
    {"companyNumber", "Company_Number"},
    {"companyIndustry", "Company_Industry"},
    {"natureCompany", "Company_Nature"},
};

// The code of the kind of user name as the server registers it.
const char* RegisterTypeOf(TRealAccount::TAccountNameType aType) {
  switch (aType) {
    case TRealAccount::antMobile: return "1";
    case TRealAccount::antEmail: return "2";
    case TRealAccount::antUsername: return "3";
  }
  // Reached only by a value outside the enumerators, which is then registered like a user name.
  return "3";
}

// Name and value pairs as the transport takes them; a long form reads as a table.
TFormParams FormOf(std::initializer_list<std::pair<std::string_view, std::string_view>> aFields) {
  // Names and values alternate in one flat list, which keeps the order and allows a name to occur
  // twice: {"sex", "1"} becomes the entries "sex" and "1". The views need to stay valid only until
  // they are copied in here.
  TFormParams params;
  params.reserve(aFields.size() * 2);
  for (const auto& [name, value] : aFields) {
    params.emplace_back(name);
    params.emplace_back(value);
  }
  return params;
}

}  // namespace

TAccountServerInterface::TAccountServerInterface()
    : TServerInterfaceBase(TErrCodeFallback::ErrorCode), FJsonObject(MakeRef<TBizJsonObj>()) {}

// Returns 0 on success, 1 when the server answers with code E0000005 and 2 for everything else,
// including a missing account, for which no request is sent. aAccountId is written only on
// success, so callers must check the result before using it.
int TAccountServerInterface::VerifyRealAccount(const Ref<IRealAccount>& aAccount,
                                               std::string& aAccountId, PtrError aError) {
  if (!aAccount) return TError::SetErrorResult(2, aError, TError::Make(ecParamError));
  TRealAccount* account = aAccount->ORealAccount();
  TReply reply =
      JsonHttpQuery("quellinSeverAction!login.action",
                    {"username", account->Account, "password", account->Password}, aError);
  std::string code;
  switch (CheckResult(reply, aError, &code)) {
    case 0: aAccountId = FJsonObject->OptString(reply->Obj(), "userId"); return 0;
    case 2: return code == "E0000005" ? 1 : 2;
    default: return 2;
  }
}

// Makes an account from three sibling objects of the reply: user, userProfile and userCompany.
// Each is looked for only if the one before was found, and without all three the result is null.
// The password serves the request only and is not set in the returned account.
Ref<IRealAccount> TAccountServerInterface::GetAccountById(const std::string& aId,
                                                          const std::string& aPassword,
                                                          PtrError aError) {
  TReply reply = Query("quellinSeverAction!getUserInfo.action",
                       {"userId", aId, "password", aPassword}, aError);
  if (!reply) return nullptr;
  const TJSONObject& json = reply->Obj();
  const TJSONObject* user = RequiredObject(json, "user", aError);
  const TJSONObject* profile = user ? RequiredObject(json, "userProfile", aError) : nullptr;
  const TJSONObject* company = profile ? RequiredObject(json, "userCompany", aError) : nullptr;
  if (!company) return nullptr;

  auto account = MakeRef<TRealAccount>();
  // Stays in force when the loop below finds no name at all.
  account->AccountNameType = TRealAccount::antUsername;
  // The order is the priority: the first non-empty value becomes the account name and sets its
  // type. With account empty and both email and mobile filled, the email is taken and the type is
  // antEmail.
  const std::pair<const char*, TRealAccount::TAccountNameType> names[] = {
      {"account", TRealAccount::antUsername},
      {"email", TRealAccount::antEmail},
      {"mobile", TRealAccount::antMobile},
  };
  for (const auto& [key, type] : names) {
    std::string name = FJsonObject->OptString(*user, key);
    if (name.empty()) continue;
    account->Account = std::move(name);
    account->AccountNameType = type;
    break;
  }
  CopyByPairs(*profile, kProfilePairs, *account);
  CopyByPairs(*company, kCompanyPairs, *account);
  return account;
}

// Sends the complete account in one form and returns the id the server gives, or an empty string
// on any failure. aProfileFlag changes only registerType: "2" when set, "1" otherwise. Empty
// fields are sent too, not left out.
std::string TAccountServerInterface::SaveAccount(const std::string& aId, bool aProfileFlag,
                                                 const Ref<IRealAccount>& aAccount,
                                                 PtrError aError) {
  if (!aAccount) return TError::SetErrorResult(std::string(), aError, TError::Make(ecParamError));
  const TRealAccount& a = *aAccount->ORealAccount();
  // One code serves both regtype and regtypeCompany, just as the account's name and password are
  // repeated under several field names.
  const std::string regType = RegisterTypeOf(a.AccountNameType);
  TReply reply = Query("quellinSeverAction!addUser.action",
                       FormOf({
                           {"userId", aId},
                           {"registerType", aProfileFlag ? "2" : "1"},
                           {"username", a.Account},
                           {"password", a.Password},
                           {"regtype", regType},
                           {"usernameCompany", a.Account},
                           {"passwordCompany", a.Password},
                           {"regtypeCompany", regType},
                           {"linkman", a.Company_Iinkman},
                           {"department", a.Company_Department},
                           {"fixedTelephone", a.Company_FixedTelephone},
                           {"mobile", a.Company_Mobile},
                           {"contactEmail", a.Company_ContactEmail},
                           {"companyName", a.Company_Name},
                           {"province", a.Company_Province},
                           {"city", a.Company_City},
                           {"companyAddreess", a.Company_Addreess},
                           {"purchasePurpose", a.Company_PurchasePurpose},
                           {"companyNumber", a.Company_Number},
                           {"companyIndustry", a.Company_Industry},
                           {"natureCompany", a.Company_Nature},
                           {"userName", a.Account},
                           {"password", a.Password},
                           {"nickname", a.Profile_Nickname},
                           {"chineseName", a.Profile_ChineseName},
                           {"sex", a.Profile_Sex},
                           {"email", a.Profile_Email},
                           {"imageURL", a.Profile_ImageURL},
                           {"address", a.Profile_Address},
                       }),
                       aError);
  if (!reply) return {};
  std::string id = FJsonObject->OptString(reply->Obj(), "accountId");
  // A reply that passed Query but carries no accountId still counts as a failure, so the caller
  // finds an error beside the empty id.
  if (id.empty()) TError::SetError(aError, TError::Make(ecHttpFormatError));
  return id;
}

bool TAccountServerInterface::ChangeAccountPassword(const std::string& aId,
                                                    const std::string& aOldPassword,
                                                    const std::string& aNewPassword,
                                                    PtrError aError) {
  // The old password travels as password and the new one as newpassword; names and values must
  // keep alternating.
  return QueryOk("quellinSeverAction!changePassword.action",
                 {"userId", aId, "password", aOldPassword, "newpassword", aNewPassword}, aError);
}

// The role is fixed at 2 here; the caller chooses only the user.
bool TAccountServerInterface::AccountAddFenxiaoRule(const std::string& aId, PtrError aError) {
  return QueryOk("quellinSeverAction!updateUserRole.action", {"userId", aId, "role", "2"}, aError);
}

}  // namespace biz
