/*
 * Looks up entries of the in-memory model and lists the member names of its field groups. The
 * finders scan vectors and return pointers into them, or null, so callers change the model in
 * place. Such a pointer holds only until its vector is resized or replaced.
 */
#include "tools/standin/Model.h"

#include <algorithm>

#include "framework/core/Text.h"
#include "framework/server/JsonObj.h"
#include "tools/standin/StandinTexts.h"

namespace standin {

namespace {

// Gives the first match in vector order, so a duplicate further back would not be found.
template <class T, class F>
T* FindIn(std::vector<T>& aItems, F aMatch) {
  auto found = std::find_if(aItems.begin(), aItems.end(), aMatch);
  return found == aItems.end() ? nullptr : &*found;
}

}  // namespace

// The id is not stored apart: replacing the properties can change it.
std::string TProduct::Id() const { return vostra::TJsonObj::OptString(Properties, kPropProductId); }

std::string TProduct::Name() const {
  return vostra::TJsonObj::OptString(Properties, kPropProductName);
}

TStore* TUser::FindStore(std::string_view aPlatformId) {
  return FindIn(Stores, [&](const TStore& s) { return s.PlatformId == aPlatformId; });
}

TProductGroup* TUser::FindProductGroup(std::string_view aGroupId) {
  return FindIn(ProductGroups, [&](const TProductGroup& g) { return g.GroupId == aGroupId; });
}

TContactGroup* TUser::FindContactGroup(std::string_view aGroupId) {
  return FindIn(ContactGroups, [&](const TContactGroup& g) { return g.GroupId == aGroupId; });
}

TContact* TUser::FindContact(std::string_view aContactId) {
  return FindIn(Contacts, [&](const TContact& c) { return c.ContactId == aContactId; });
}

// The library id is tested first, so a store with that id could not be reached.
std::vector<TProduct>* TUser::Goods(std::string_view aPlatformId) {
  if (aPlatformId == kProductLibraryId) return &Library;
  TStore* store = FindStore(aPlatformId);
  return store ? &store->Goods : nullptr;
}

TUser* TModel::FindUser(std::string_view aUserId) {
  return FindIn(Users, [&](const TUser& u) { return u.UserId == aUserId; });
}

TUser* TModel::FindUserByLogin(std::string_view aName) {
  // A user may lack some login names, and an empty search text would match the first user with an
  // empty one.
  if (aName.empty()) return nullptr;
  return FindIn(Users, [&](const TUser& u) {
    return vostra::SameText(u.Account, aName) || vostra::SameText(u.Email, aName) ||
           u.Mobile == aName;
  });
}

TUpload* TModel::FindUpload(std::string_view aId) {
  return FindIn(Uploads, [&](const TUpload& u) { return u.Id == aId; });
}

TMailAccount* TModel::FindMailAccount(std::string_view aEmail) {
  if (aEmail.empty()) return nullptr;
  return FindIn(MailAccounts,
                [&](const TMailAccount& a) { return vostra::SameText(a.Email, aEmail); });
}

// Stops at the first hit, which relies on inquiry ids being unique across users.
TInquiry* TModel::FindInquiry(std::string_view aInqueryId) {
  for (TUser& user : Users)
    if (TInquiry* found =
            FindIn(user.Inquiries, [&](const TInquiry& i) { return i.InqueryId == aInqueryId; }))
      return found;
  return nullptr;
}

TCloudMail* TMailAccount::FindCloudMail(std::string_view aMailId) {
  return FindIn(CloudMails, [&](const TCloudMail& m) { return m.MailId == aMailId; });
}

// Names may repeat; the first one wins. A missing field gives the same empty string as an empty
// one.
std::string TSentMail::Field(std::string_view aName) const {
  for (const auto& [name, value] : Fields)
    if (name == aName) return value;
  return {};
}

const std::vector<std::string_view>& ProfileFieldNames() {
  static const std::vector<std::string_view> names = {"nickName", "chineseName", "sex",
                                                      "email",    "imageURL",    "address"};
  return names;
}

const std::vector<std::string_view>& CompanyFieldNames() {
  static const std::vector<std::string_view> names = {
      "linkman",       "department",      "fixedTelephone", "mobile",          "contactEmail",
      "companyName",   "province",        "city",           "companyAddreess", "purchasePurpose",
      "companyNumber", "companyIndustry", "natureCompany"};
  return names;
}

// Walks the names, not the values: a missing value is written as "", and a value whose name is not
// in aNames is left out.
TJSONValue FieldValuesJson(const TFieldValues& aValues,
                           const std::vector<std::string_view>& aNames) {
  TJSONValue out = TJSONValue::object();
  for (std::string_view name : aNames) {
    auto found = aValues.find(name);
    out[std::string(name)] = found == aValues.end() ? std::string() : found->second;
  }
  return out;
}

const std::vector<std::string_view>& CommonLinkNames() {
  static const std::vector<std::string_view> names = {"newsUrl",        "findPassword",
                                                      "registerUrl",    "customerServiceUrl",
                                                      "buyPlatformUrl", "helpCenter"};
  return names;
}

}  // namespace standin
