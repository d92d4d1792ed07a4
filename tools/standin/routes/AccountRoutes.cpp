// Accounts: login, the user's data, sign-up and the account-wide figures.

#include <algorithm>

#include "tools/standin/Passwords.h"
#include "tools/standin/RouteSupport.h"
#include "tools/standin/StandinTexts.h"
#include "tools/standin/routes/Modules.h"

namespace standin {

namespace {

// Request field -> reply member of the profile; the company fields are named
// alike both ways.
constexpr std::pair<std::string_view, std::string_view> kProfileRequestFields[] = {
    {"nickname", "nickName"}, {"chineseName", "chineseName"}, {"sex", "sex"},
    {"email", "email"},       {"imageURL", "imageURL"},       {"address", "address"}};

// An unknown name and a wrong password get the same refusal, so the reply does not tell which of
// the two was at fault. The lookup comes first, and the || keeps a null user from being read.
TReply Login(TRouteCall& aCall) {
  TUser* user = aCall.Model.FindUserByLogin(aCall.Request.Field("username"));
  if (!user ||
      !TokenMatches(user->Password, aCall.Request.Field("password"), aCall.Settings.PasswordKey))
    return TReply::Refuse(kErrWrongCredentials);
  return TReply::Ok({{"userId", user->UserId}});
}

// The password is checked here again, as no login is remembered between the calls. Unlike Login,
// an unknown id has a refusal code of its own.
TReply GetUserInfo(TRouteCall& aCall) {
  TUser* user = aCall.User("userId");
  if (!user) return TReply::Refuse(kErrUnknownAccount);
  if (!TokenMatches(user->Password, aCall.Request.Field("password"), aCall.Settings.PasswordKey))
    return TReply::Refuse(kErrWrongCredentials);
  return TReply::Ok(
      {{"user", {{"account", user->Account}, {"email", user->Email}, {"mobile", user->Mobile}}},
       {"userProfile", FieldValuesJson(user->Profile, ProfileFieldNames())},
       {"userCompany", FieldValuesJson(user->Company, CompanyFieldNames())}});
}

// A new user from the sign-up fields; the refusal code when they do not make one.
std::string_view MakeUser(TRouteCall& aCall, TUser& aUser) {
  const TRequest& request = aCall.Request;
  const std::string name = request.Field("username");
  const std::string regtype = request.Field("regtype");
  // The client sends the password twice; both must be the same token.
  const std::vector<std::string> tokens = request.FieldValues("password");
  // The empty check stands first because the lambda reads tokens[0]. A token sent once passes; of
  // two, both must be equal as text.
  if (name.empty() || tokens.empty() ||
      std::any_of(tokens.begin(), tokens.end(), [&](const auto& t) { return t != tokens[0]; }))
    return kErrBadParameters;
  // A token that yields no password, or an empty one, is refused. A name that already logs
  // somebody in is refused with the same code, which keeps a login name from leading to two users.
  auto password = PasswordOfToken(tokens[0], aCall.Settings.PasswordKey);
  if (!password || password->empty() || aCall.Model.FindUserByLogin(name)) return kErrBadParameters;
  if (regtype == "1")
    aUser.Mobile = name;
  else if (regtype == "2")
    aUser.Email = name;
  else if (regtype == "3")
    aUser.Account = name;
  else
    return kErrBadParameters;
  // Reached only when all checks have passed, so the key derivation is not spent on a refused
  // sign-up.
  aUser.UserId = NewId();
  aUser.Password = HashPassword(*password, aCall.Settings.PasswordIterations);
  // Every known field gets an entry, even though the request may fill just some of them later in
  // AddUser.
  for (std::string_view field : ProfileFieldNames()) aUser.Profile[std::string(field)] = "";
  for (std::string_view field : CompanyFieldNames()) aUser.Company[std::string(field)] = "";
  // An empty view stands for success; AddUser tests for exactly that.
  return {};
}

// Serves creation and later saves alike. An empty userId makes a user first, then both ways meet
// in the field copy below: registerType "2" fills the profile, "1" the company. A client can thus
// create with one type and send the other part afterwards with the returned accountId.
TReply AddUser(TRouteCall& aCall) {
  const TRequest& request = aCall.Request;
  const std::string registerType = request.Field("registerType");
  // Checked before anything is created, so a wrong type leaves no half-made user in the model.
  if (registerType != "1" && registerType != "2") return TReply::Refuse(kErrBadParameters);
  TUser* user = nullptr;
  if (request.Field("userId").empty()) {
    // Built in a local and moved into the model only when MakeUser has accepted it; a refusal
    // drops it.
    TUser fresh;
    if (std::string_view refusal = MakeUser(aCall, fresh); !refusal.empty())
      return TReply::Refuse(refusal);
    aCall.Model.Users.push_back(std::move(fresh));
    // Must point at the stored element, not at the moved-from local, since the fields below are
    // written through it.
    user = &aCall.Model.Users.back();
  } else {
    user = aCall.User("userId");
    if (!user) return TReply::Refuse(kErrUnknownAccount);
  }
  if (registerType == "2") {
    // Only fields present in the request are written; the others keep their value. The pair
    // translates the name, so "nickname" lands in "nickName".
    for (auto [field, member] : kProfileRequestFields)
      if (request.HasField(field)) user->Profile[std::string(member)] = request.Field(field);
  } else {
    for (std::string_view field : CompanyFieldNames())
      if (request.HasField(field)) user->Company[std::string(field)] = request.Field(field);
  }
  return TReply::Ok({{"accountId", user->UserId}});
}

// Both tokens are read with the same key. The old password has to match before the new one is even
// looked at, so a wrong old password is reported first.
TReply ChangePassword(TRouteCall& aCall) {
  TUser* user = aCall.User("userId");
  if (!user) return TReply::Refuse(kErrUnknownAccount);
  const std::string& key = aCall.Settings.PasswordKey;
  if (!TokenMatches(user->Password, aCall.Request.Field("password"), key))
    return TReply::Refuse(kErrWrongCredentials);
  auto password = PasswordOfToken(aCall.Request.Field("newpassword"), key);
  if (!password || password->empty()) return TReply::Refuse(kErrBadParameters);
  // What is stored is a hash made with the iteration count of the settings in force now, never the
  // password itself.
  user->Password = HashPassword(*password, aCall.Settings.PasswordIterations);
  return TReply::Ok();
}

// Role "2" is the one value accepted. The call can be repeated: the role is set again, and the
// store is added only if none of that type exists.
TReply UpdateUserRole(TRouteCall& aCall) {
  TUser* user = aCall.User("userId");
  if (!user) return TReply::Refuse(kErrUnknownAccount);
  if (aCall.Request.Field("role") != "2") return TReply::Refuse(kErrBadParameters);
  user->Role = "2";
  // Compares the type and not the name, so a store of this type under another name also counts.
  bool hasStore = std::any_of(user->Stores.begin(), user->Stores.end(),
                              [](const TStore& s) { return s.Type == kDistributionPlatformKind; });
  if (!hasStore) {
    TStore store;
    store.PlatformId = NewId();
    store.PlatformName = std::string(kDistributionStoreName);
    store.Type = std::string(kDistributionPlatformKind);
    user->Stores.push_back(std::move(store));
  }
  return TReply::Ok();
}

// A code works once. The entry is marked and not removed, which is why this lookup has to be
// registered as Changes.
TReply CheckInvitationCode(TRouteCall& aCall) {
  const std::string code = aCall.Request.Field("code");
  for (TInvitationCode& known : aCall.Model.InvitationCodes) {
    // Used entries are skipped rather than refused at once, so a code listed twice in the model
    // can be redeemed twice.
    if (known.Code != code || known.Used) continue;
    known.Used = true;
    return TReply::Ok();
  }
  return TReply::Refuse(kErrWrongInvitationCode);
}

// One leading '+' is dropped, then 5 to 20 ASCII digits must remain: "+12345" passes as "12345",
// while "1234", "++12345" and "123 456" are refused. Nothing is looked up in the model.
TReply CheckPhone(TRouteCall& aCall) {
  const std::string field = aCall.Request.Field("phone");
  // A view into field, so dropping the '+' copies nothing; field has to stay alive as long as
  // phone is used.
  std::string_view phone = field;
  if (phone.starts_with('+')) phone.remove_prefix(1);
  bool digits =
      phone.size() >= 5 && phone.size() <= 20 &&
      std::all_of(phone.begin(), phone.end(), [](char c) { return c >= '0' && c <= '9'; });
  return digits ? TReply::Ok() : TReply::Refuse(kErrBadParameters);
}

// The store is searched within the named account only; another user's platformId is answered as
// unknown.
TReply GetPlatformRunTimeData(TRouteCall& aCall) {
  TUser* user = aCall.User("accountId");
  if (!user) return TReply::Refuse(kErrUnknownAccount);
  TStore* store = user->FindStore(aCall.Request.Field("platformId"));
  if (!store) return TReply::Refuse(kErrUnknownStore);
  return TReply::Ok({{"viewsToday", store->ViewsToday}, {"visitorsToday", store->VisitorsToday}});
}

TReply GetPlatformNumberInfo(TRouteCall& aCall) {
  // Starts as an array so that a model without entries answers with [] and not with null.
  TJSONValue data = TJSONValue::array();
  for (const TNumberInfo& info : aCall.Model.NumberInfo)
    data.push_back({{"platfrom", info.Platfrom},
                    {"count", info.Count},
                    {"url", aCall.Urls.Absolute(info.Url)}});
  return TReply::Ok({{"data", std::move(data)}});
}

}  // namespace

// Handlers that alter the model are registered as Changes, the others as Reads; a handler that
// starts to write must change its entry too.
void RegisterAccountRoutes(TRouter& aRouter) {
  using enum TRouteAccess;
  aRouter.Action("quellinSeverAction!login.action", Reads, Login);
  aRouter.Action("quellinSeverAction!getUserInfo.action", Reads, GetUserInfo);
  aRouter.Action("quellinSeverAction!addUser.action", Changes, AddUser);
  aRouter.Action("quellinSeverAction!changePassword.action", Changes, ChangePassword);
  aRouter.Action("quellinSeverAction!updateUserRole.action", Changes, UpdateUserRole);
  aRouter.Action("quellinSeverAction!checkInvitationCode.action", Changes, CheckInvitationCode);
  aRouter.Action("quellinSeverAction!checkPhone.action", Reads, CheckPhone);
  // The action string is what a request has to name. Here and in the next entry it differs from
  // the handler's name, so a search for the one does not find the other.
  aRouter.Action("quellinSeverAction!getPlatformRumTimeData.action", Reads, GetPlatformRunTimeData);
  aRouter.Action("quellinSeverAction!getPlatformInfo.action", Reads, GetPlatformNumberInfo);
}

}  // namespace standin
