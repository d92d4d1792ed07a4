/*
 * Turns seed and state JSON into the model, and the model back into state JSON. ModelFromSeed runs
 * first and builds the whole model; ApplyState then lays a saved state over it, and StateOf writes
 * what ApplyState reads later. Seed and state share their readers, where aFromState decides
 * between a password to hash and a stored hash, and a null mail folder skips the check that mail
 * files exist. Readers and writers must agree on member names and defaults, or a saved state would
 * not load as it was.
 */
#include "tools/standin/ModelJson.h"

#include <algorithm>
#include <optional>
#include <set>

#include "framework/core/Text.h"
#include "framework/platform/Paths.h"
#include "framework/util/Digest.h"
#include "tools/standin/Passwords.h"
#include "tools/standin/RouteSupport.h"
#include "tools/standin/StandinTexts.h"

namespace standin {

namespace {

// Upper limit for the iterations a stored hash may ask for, which bounds the work of checking a
// password against it. It fits an int, so ReadPasswordHash can narrow a checked value without
// loss.
constexpr int kMaxIterations = 10'000'000;

// Upload ids name files of the state folder: letters, digits and "-" only.
bool IsUploadId(std::string_view aId) {
  // Without a dot or slash an id cannot lead out of the folder it is joined to, as ".." or "a/b"
  // would. The length must be 1 to 64.
  return !aId.empty() && aId.size() <= 64 && std::all_of(aId.begin(), aId.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-';
  });
}

// Fails at aNode when aId was seen before among its kind.
void ExpectUnique(std::set<std::string>& aSeen, const std::string& aId, const TSeedNode& aNode,
                  std::string_view aWhat) {
  // insert gives false in second when the id was there already. The caller's set decides how far
  // uniqueness reaches: one store, one user or the whole document.
  if (!aSeen.insert(aId).second) aNode.Fail(std::string(aWhat) + " \"" + aId + "\" is given twice");
}

// The result holds every name of aNames, with "" for those not given: a userProfile with just
// "sex" yields six entries, five of them empty. Without the member aKey all of them are empty.
TFieldValues ReadFields(const TSeedNode& aUser, std::string_view aKey,
                        const std::vector<std::string_view>& aNames) {
  TFieldValues values;
  for (std::string_view name : aNames) values[std::string(name)] = "";
  auto node = aUser.OptionalMember(aKey);
  if (!node) return values;
  node->ExpectObject();
  for (auto it = node->Value().begin(); it != node->Value().end(); ++it) {
    // The names filled in above double as the list of allowed keys. The test has to come before
    // the assignment, because operator[] would add an unknown key instead of refusing it.
    if (!values.contains(it.key()))
      node->Member(it.key()).Fail("is not a field of " + std::string(aKey));
    values[it.key()] = node->Text(it.key());
  }
  return values;
}

TProduct ReadProduct(const TSeedNode& aNode, std::set<std::string>& aIds) {
  aNode.ExpectObject();
  TProduct product;
  TSeedNode properties = aNode.Member("properties");
  properties.ExpectObject();
  product.Properties = properties.Value();
  // The id is read for the checks only and not stored apart, since TProduct::Id takes it from
  // Properties.
  ExpectUnique(aIds, properties.Id(kPropProductId), properties.Member(kPropProductId), "product");
  product.GroupId = aNode.Text("group", "");
  product.Listable = aNode.Boolean("listable", true);
  product.ToBeChanged = aNode.Boolean("toBeChanged", false);
  return product;
}

// Members at their default are left out, and ReadProduct puts the same defaults back: a listable
// library product without a group is written as just its properties. The group is written for
// library goods alone, toBeChanged for store goods alone.
TJSONValue ProductJson(const TProduct& aProduct, bool aInStore) {
  TJSONValue out = TJSONValue::object();
  if (!aInStore && !aProduct.GroupId.empty()) out["group"] = aProduct.GroupId;
  if (!aProduct.Listable) out["listable"] = false;
  if (aInStore && aProduct.ToBeChanged) out["toBeChanged"] = true;
  out["properties"] = aProduct.Properties;
  return out;
}

TStore ReadStore(const TSeedNode& aNode) {
  aNode.ExpectObject();
  TStore store;
  store.PlatformId = aNode.Id("platformId");
  // TUser::Goods tests for the library id before it looks at stores, so the goods of a store with
  // that id could not be found.
  if (store.PlatformId == kProductLibraryId)
    aNode.Member("platformId").Fail("names the product library, not a store");
  store.PlatformName = aNode.Text("platformName");
  store.Type = aNode.Id("type");
  store.OpenReport = aNode.Text("open_report", "");
  for (const TSeedNode& report : aNode.Elements("reports")) {
    report.ExpectObject();
    store.Reports.push_back({report.Text("reportName"), report.Text("reportUrl")});
  }
  store.ViewsToday = aNode.Integer("viewsToday", 0);
  store.VisitorsToday = aNode.Integer("visitorsToday", 0);
  // A fresh set for each store: the same product id may stand in several stores and in the
  // library, but once in each.
  std::set<std::string> ids;
  for (const TSeedNode& good : aNode.Elements("goods"))
    store.Goods.push_back(ReadProduct(good, ids));
  return store;
}

TJSONValue StoreJson(const TStore& aStore) {
  TJSONValue out = {{"platformId", aStore.PlatformId},
                    {"platformName", aStore.PlatformName},
                    {"type", aStore.Type},
                    {"open_report", aStore.OpenReport},
                    {"reports", TJSONValue::array()},
                    {"viewsToday", aStore.ViewsToday},
                    {"visitorsToday", aStore.VisitorsToday},
                    {"goods", TJSONValue::array()}};
  for (const TReport& r : aStore.Reports)
    out["reports"].push_back({{"reportName", r.Name}, {"reportUrl", r.Url}});
  for (const TProduct& p : aStore.Goods) out["goods"].push_back(ProductJson(p, true));
  return out;
}

TPasswordHash ReadPasswordHash(const TSeedNode& aUser) {
  TSeedNode node = aUser.Member("passwordHash");
  node.ExpectObject();
  TPasswordHash hash{node.Id("salt"), node.Id("hash"), 0};
  std::int64_t iterations = node.Integer("iterations");
  // The range is checked on the 64-bit value, before the cast: 4294967297 cut down to 32 bits
  // would be 1 and pass.
  if (iterations < 1 || iterations > kMaxIterations)
    node.Member("iterations").Fail("must lie between 1 and " + std::to_string(kMaxIterations));
  hash.Iterations = static_cast<int>(iterations);
  return hash;
}

// A mail file of the mail folder named by a member; "" when it is missing.
// aMailFolder null (a state): the name is only checked to be plain.
std::string ReadMailFile(const TSeedNode& aNode, std::string_view aKey,
                         const std::filesystem::path* aMailFolder) {
  std::string name = aNode.Text(aKey, "");
  if (name.empty()) return name;
  if (!IsPlainFileName(name)) aNode.Member(aKey).Fail("must be a file name of the mail folder");
  // With an error code the file test returns false instead of throwing, so a file that cannot be
  // examined fails like a missing one, with the member named.
  std::error_code error;
  if (aMailFolder &&
      !std::filesystem::is_regular_file(*aMailFolder / vostra::platform::PathFromUtf8(name), error))
    aNode.Member(aKey).Fail("names no file in " + vostra::platform::PathToUtf8(*aMailFolder));
  return name;
}

// inqueryId is the one member without a default; the rest may be left out. InquiryJson writes the
// same names, so a member added here must be added there as well, or it falls back to its default
// after a save and load.
TInquiry ReadInquiry(const TSeedNode& aNode, const std::filesystem::path* aMailFolder) {
  aNode.ExpectObject();
  TInquiry inquiry;
  inquiry.InqueryId = aNode.Id("inqueryId");
  inquiry.Category = aNode.Integer("category", 0);
  inquiry.SubCategory = aNode.Integer("subCategory", 0);
  inquiry.Direction = aNode.Integer("direction", 0);
  inquiry.PlatformId = aNode.Text("platformId", "");
  inquiry.PlatformType = aNode.Text("platformType", "");
  inquiry.OuterProductId = aNode.Text("outerProductID", "");
  inquiry.Buyer = aNode.Text("buyer", "");
  inquiry.State = aNode.Integer("state", 0);
  inquiry.SourceTitle = aNode.Text("sourceTitle", "");
  inquiry.TargetTitle = aNode.Text("targetTitle", "");
  inquiry.SourceLanguage = aNode.Integer("sourceLanguage", 0);
  inquiry.TargetLanguage = aNode.Integer("targetLanguage", 0);
  inquiry.SourceMail = ReadMailFile(aNode, "sourceMail", aMailFolder);
  inquiry.TargetMail = ReadMailFile(aNode, "targetMail", aMailFolder);
  inquiry.SourceText = aNode.Text("sourceText", "");
  inquiry.TargetText = aNode.Text("targetText", "");
  inquiry.CreateDate = aNode.Text("createDate", "");
  return inquiry;
}

TCloudMail ReadCloudMail(const TSeedNode& aNode, const std::filesystem::path* aMailFolder) {
  aNode.ExpectObject();
  TCloudMail mail;
  mail.MailId = aNode.Id("mail_id");
  mail.SendType = aNode.Integer("send_type", 2);
  mail.PlatformId = aNode.Text("platformId", "");
  mail.Title = aNode.Text("title", "");
  mail.TargetTitle = aNode.Text("target_title", "");
  mail.SendDate = aNode.Text("send_date", "");
  mail.SendEmail = aNode.Text("send_email", "");
  mail.ToEmail = aNode.Text("to_email", "");
  mail.MailUid = aNode.Text("mail_uid", "");
  mail.SourceLanguage = aNode.Integer("source_language", 0);
  mail.MailHeadMd5 = aNode.Text("mail_headMd5", "");
  mail.SourceMail = ReadMailFile(aNode, "sourceMail", aMailFolder);
  mail.TargetMail = ReadMailFile(aNode, "targetMail", aMailFolder);
  // The target mail is required, while sourceMail may stay empty. The check holds for states as
  // well, so CloudMailJson must keep writing the name.
  if (mail.TargetMail.empty()) aNode.Member("targetMail").Fail("must name the mail's file");
  mail.IsRead = aNode.Text("isRead", "1");
  mail.Received = aNode.Boolean("received", false);
  return mail;
}

// Form fields kept as [name, value] pairs: names may repeat.
vostra::TFormFields ReadFormFields(const TSeedNode& aNode, std::string_view aKey) {
  vostra::TFormFields fields;
  for (const TSeedNode& pair : aNode.Elements(aKey)) {
    const TJSONValue& v = pair.Value();
    // The tests run left to right, so v[0] and v[1] are touched only when both exist. ["a", "b"]
    // passes; ["a"], ["a", 1] and {"a": "b"} fail.
    if (!v.is_array() || v.size() != 2 || !v[0].is_string() || !v[1].is_string())
      pair.Fail("must be a [name, value] pair of strings");
    fields.emplace_back(v[0].get<std::string>(), v[1].get<std::string>());
  }
  return fields;
}

// An array of pairs, not an object, because an object cannot hold a name twice: two "to" fields
// stay ["to", "x"] and ["to", "y"].
TJSONValue FormFieldsJson(const vostra::TFormFields& aFields) {
  TJSONValue out = TJSONValue::array();
  for (const auto& [name, value] : aFields) out.push_back({name, value});
  return out;
}

// A mail account of the seed (with "password") or of a state (with
// "passwordHash"); either may be missing until a binding gives one.
TMailAccount ReadMailAccount(const TSeedNode& aNode, bool aFromState, int aPasswordIterations,
                             const std::filesystem::path* aMailFolder,
                             std::set<std::string>& aMailIds) {
  aNode.ExpectObject();
  TMailAccount account;
  account.Email = aNode.Id("email");
  // From a state the hash, the settings and the receive type are read; from a seed the password
  // alone, so settings and receive type start empty.
  if (aFromState) {
    if (aNode.Has("passwordHash")) account.Password = ReadPasswordHash(aNode);
    account.Settings = ReadFormFields(aNode, "settings");
    account.ReceiveType = aNode.Text("receiveType", "");
  } else if (aNode.Has("password")) {
    std::string password = aNode.Text("password");
    if (password.empty()) aNode.Member("password").Fail("must not be empty");
    account.Password = HashPassword(password, aPasswordIterations);
  }
  for (const TSeedNode& m : aNode.Elements("cloudMails")) {
    TCloudMail mail = ReadCloudMail(m, aMailFolder);
    // aMailIds is shared by all accounts, so a mail id is unique over the whole document, although
    // FindCloudMail searches a single account.
    ExpectUnique(aMailIds, mail.MailId, m.Member("mail_id"), "cloud mail");
    account.CloudMails.push_back(std::move(mail));
  }
  return account;
}

TJSONValue MailAccountJson(const TMailAccount& aAccount) {
  TJSONValue out = {{"email", aAccount.Email}};
  // Left out while no password is known. Written anyway, it would carry the default of 0
  // iterations, which ReadPasswordHash refuses, and the state would not load.
  if (!aAccount.Password.Hash.empty())
    out["passwordHash"] = {{"salt", aAccount.Password.Salt},
                           {"hash", aAccount.Password.Hash},
                           {"iterations", aAccount.Password.Iterations}};
  out["settings"] = FormFieldsJson(aAccount.Settings);
  out["receiveType"] = aAccount.ReceiveType;
  out["cloudMails"] = TJSONValue::array();
  for (const TCloudMail& m : aAccount.CloudMails) out["cloudMails"].push_back(CloudMailJson(m));
  return out;
}

std::vector<TMailAccount> ReadMailAccounts(const TSeedNode& aRoot, bool aFromState,
                                           int aPasswordIterations,
                                           const std::filesystem::path* aMailFolder) {
  std::vector<TMailAccount> accounts;
  std::set<std::string> emails;
  std::set<std::string> mailIds;
  for (const TSeedNode& a : aRoot.Elements("mailAccounts")) {
    TMailAccount account =
        ReadMailAccount(a, aFromState, aPasswordIterations, aMailFolder, mailIds);
    // Compared in lower case because FindMailAccount ignores case: of "A@b" and "a@b" it could
    // only find the first.
    ExpectUnique(emails, vostra::LowerCase(account.Email), a.Member("email"), "mail account");
    accounts.push_back(std::move(account));
  }
  return accounts;
}

// A user of the seed (with "password") or of a state (with "passwordHash").
// Inquiry ids are unique across users: read reports name an inquiry by its
// id alone.
TUser ReadUser(const TSeedNode& aNode, bool aFromState, int aPasswordIterations,
               const std::filesystem::path* aMailFolder, std::set<std::string>& aInquiryIds) {
  aNode.ExpectObject();
  TUser user;
  user.UserId = aNode.Id("userId");
  user.Role = aNode.Text("role", "1");
  if (auto login = aNode.OptionalMember("user")) {
    login->ExpectObject();
    user.Account = login->Text("account", "");
    user.Email = login->Text("email", "");
    user.Mobile = login->Text("mobile", "");
  }
  // Without any login name FindUserByLogin could not return this user; one of the three is enough.
  if (user.Account.empty() && user.Email.empty() && user.Mobile.empty())
    aNode.Member("user").Fail("needs an account, an e-mail or a mobile number to log in with");
  // A state must hold a hash for every user, unlike for a mail account, and UserJson writes one
  // without condition. A seed's password is hashed at once, so the model does not keep its text.
  if (aFromState) {
    user.Password = ReadPasswordHash(aNode);
  } else {
    std::string password = aNode.Text("password");
    if (password.empty()) aNode.Member("password").Fail("must not be empty");
    user.Password = HashPassword(password, aPasswordIterations);
  }
  user.Profile = ReadFields(aNode, "userProfile", ProfileFieldNames());
  user.Company = ReadFields(aNode, "userCompany", CompanyFieldNames());

  // Product groups are read before products, and contact groups before contacts, because each
  // group id is looked up among the groups already stored in user.
  std::set<std::string> groupIds;
  for (const TSeedNode& g : aNode.Elements("productGroups")) {
    g.ExpectObject();
    TProductGroup group{g.Id("groupId"), g.Id("groupName")};
    ExpectUnique(groupIds, group.GroupId, g.Member("groupId"), "product group");
    user.ProductGroups.push_back(group);
  }
  std::set<std::string> productIds;
  for (const TSeedNode& p : aNode.Elements("products")) {
    TProduct product = ReadProduct(p, productIds);
    if (!product.GroupId.empty()) {
      TProductGroup* group = user.FindProductGroup(product.GroupId);
      if (!group) p.Member("group").Fail("names no product group of this user");
      // The group's name is put into the properties over whatever they held, so goods of a group
      // named "Lamps" all show "Lamps", even if the seed wrote another name there.
      product.Properties[std::string(kPropGroupName)] = group->GroupName;
    }
    user.Library.push_back(std::move(product));
  }
  // Unique within this user only: two users may each have a store with the same platform id. The
  // same holds for groups, products, contacts and messages.
  std::set<std::string> storeIds;
  for (const TSeedNode& s : aNode.Elements("stores")) {
    TStore store = ReadStore(s);
    ExpectUnique(storeIds, store.PlatformId, s.Member("platformId"), "store");
    user.Stores.push_back(std::move(store));
  }
  std::set<std::string> contactGroupIds;
  for (const TSeedNode& g : aNode.Elements("contactGroups")) {
    g.ExpectObject();
    TContactGroup group{g.Id("groupId"), g.Id("name")};
    // A stored group with one of these ids could not be told apart from the built-in one when a
    // request names it.
    if (group.GroupId == kCustomerGroupAll || group.GroupId == kCustomerGroupNone)
      g.Member("groupId").Fail("is the id of a built-in group");
    ExpectUnique(contactGroupIds, group.GroupId, g.Member("groupId"), "contact group");
    user.ContactGroups.push_back(group);
  }
  std::set<std::string> contactIds;
  for (const TSeedNode& c : aNode.Elements("contacts")) {
    c.ExpectObject();
    TContact contact;
    contact.ContactId = c.Id("contactId");
    ExpectUnique(contactIds, contact.ContactId, c.Member("contactId"), "contact");
    contact.GroupId = c.Text("groupId", "");
    if (!contact.GroupId.empty() && !user.FindContactGroup(contact.GroupId))
      c.Member("groupId").Fail("names no contact group of this user");
    contact.Name = c.Text("name", "");
    contact.Email = c.Text("email", "");
    contact.Company = c.Text("company", "");
    contact.IndustryId = c.Text("industryId", "");
    contact.TargetLangId = c.Integer("targetLangId", 0);
    contact.Remark = c.Text("remark", "");
    contact.Image = c.Text("image", "");
    user.Contacts.push_back(std::move(contact));
  }
  std::set<std::string> messageIds;
  for (const TSeedNode& m : aNode.Elements("messages")) {
    m.ExpectObject();
    TMessage message{m.Id("msgId"), m.Id("type"), m.Text("messages"), m.Integer("tag", 0),
                     m.Text("url", "")};
    ExpectUnique(messageIds, message.MsgId, m.Member("msgId"), "message");
    user.Messages.push_back(std::move(message));
  }
  for (const TSeedNode& i : aNode.Elements("inquiries")) {
    TInquiry inquiry = ReadInquiry(i, aMailFolder);
    ExpectUnique(aInquiryIds, inquiry.InqueryId, i.Member("inqueryId"), "inquiry");
    user.Inquiries.push_back(std::move(inquiry));
  }
  return user;
}

// The counterpart of ReadUser for a state: it writes passwordHash where a seed has password. Every
// list starts as an empty array and is filled below in model order, so that order survives a save.
TJSONValue UserJson(const TUser& aUser) {
  TJSONValue out = {
      {"userId", aUser.UserId},
      {"role", aUser.Role},
      {"user", {{"account", aUser.Account}, {"email", aUser.Email}, {"mobile", aUser.Mobile}}},
      {"passwordHash",
       {{"salt", aUser.Password.Salt},
        {"hash", aUser.Password.Hash},
        {"iterations", aUser.Password.Iterations}}},
      {"userProfile", FieldValuesJson(aUser.Profile, ProfileFieldNames())},
      {"userCompany", FieldValuesJson(aUser.Company, CompanyFieldNames())},
      {"productGroups", TJSONValue::array()},
      {"products", TJSONValue::array()},
      {"stores", TJSONValue::array()},
      {"contactGroups", TJSONValue::array()},
      {"contacts", TJSONValue::array()},
      {"messages", TJSONValue::array()},
      {"inquiries", TJSONValue::array()}};
  for (const TProductGroup& g : aUser.ProductGroups)
    out["productGroups"].push_back({{"groupId", g.GroupId}, {"groupName", g.GroupName}});
  for (const TProduct& p : aUser.Library) out["products"].push_back(ProductJson(p, false));
  for (const TStore& s : aUser.Stores) out["stores"].push_back(StoreJson(s));
  for (const TContactGroup& g : aUser.ContactGroups)
    out["contactGroups"].push_back({{"groupId", g.GroupId}, {"name", g.Name}});
  for (const TContact& c : aUser.Contacts)
    out["contacts"].push_back({{"contactId", c.ContactId},
                               {"groupId", c.GroupId},
                               {"name", c.Name},
                               {"email", c.Email},
                               {"company", c.Company},
                               {"industryId", c.IndustryId},
                               {"targetLangId", c.TargetLangId},
                               {"remark", c.Remark},
                               {"image", c.Image}});
  for (const TMessage& m : aUser.Messages)
    out["messages"].push_back({{"msgId", m.MsgId},
                               {"type", m.Type},
                               {"messages", m.Text},
                               {"tag", m.Tag},
                               {"url", m.Url}});
  for (const TInquiry& i : aUser.Inquiries) out["inquiries"].push_back(InquiryJson(i));
  return out;
}

// The sets live here rather than in ReadUser because user ids, login names and inquiry ids must be
// unique over all users.
std::vector<TUser> ReadUsers(const TSeedNode& aRoot, bool aFromState, int aPasswordIterations,
                             const std::filesystem::path* aMailFolder) {
  std::vector<TUser> users;
  std::set<std::string> ids;
  std::set<std::string> logins;
  std::set<std::string> inquiryIds;
  for (const TSeedNode& u : aRoot.Elements("users")) {
    TUser user = ReadUser(u, aFromState, aPasswordIterations, aMailFolder, inquiryIds);
    ExpectUnique(ids, user.UserId, u.Member("userId"), "user");
    // The three login names share one set, since FindUserByLogin tries them all: one user's
    // account may not be another's e-mail, nor may a single user give the same text twice. Lower
    // case makes "Ann" and "ANN" clash, as the login would take either.
    for (const std::string* name : {&user.Account, &user.Email, &user.Mobile})
      if (!name->empty())
        ExpectUnique(logins, vostra::LowerCase(*name), u.Member("user"), "login name");
    users.push_back(std::move(user));
  }
  return users;
}

// Each version keeps its whole seed entry and, when it names a setup file, that file's digest. The
// digest is computed now, so a file replaced in the folder afterwards would no longer match it.
void ReadVersions(TModel& aModel, const TSeedNode& aRoot,
                  const std::filesystem::path& aInstallFolder) {
  for (const TSeedNode& v : aRoot.Elements("versions")) {
    v.ExpectObject();
    // Called for its check alone; the value reaches the model as part of Entry.
    v.Id("Version");
    TVersion version;
    version.Entry = v.Value();
    version.SetupFile = v.Text("SetupUrl", "");
    if (!version.SetupFile.empty()) {
      // The name is joined to the install folder, so separators and the two dot names, which would
      // lead elsewhere, are refused first: "v2/setup.exe" and ".." fail, "setup..exe" passes.
      if (version.SetupFile.find_first_of("/\\") != std::string::npos || version.SetupFile == "." ||
          version.SetupFile == "..")
        v.Member("SetupUrl").Fail("must be a file name of the install folder");
      std::filesystem::path file =
          aInstallFolder / vostra::platform::PathFromUtf8(version.SetupFile);
      version.Sha256 = vostra::TDigest::HexOfFile(vostra::TDigestKind::Sha256, file);
      // A SHA-256 in hexadecimal has 64 digits, even for an empty file, so an empty string can
      // only mean that no digest was made.
      if (version.Sha256.empty())
        v.Member("SetupUrl")
            .Fail("names no readable file in " + vostra::platform::PathToUtf8(aInstallFolder));
    }
    aModel.Versions.push_back(std::move(version));
  }
}

}  // namespace

// Mails are written by file name, not by link, because ReadCloudMail reads them back as names. The
// received flag is saved so that a mail with a receipt stays off the list after a restart.
TJSONValue CloudMailJson(const TCloudMail& aMail) {
  return {{"mail_id", aMail.MailId},           {"send_type", aMail.SendType},
          {"platformId", aMail.PlatformId},    {"title", aMail.Title},
          {"target_title", aMail.TargetTitle}, {"send_date", aMail.SendDate},
          {"send_email", aMail.SendEmail},     {"to_email", aMail.ToEmail},
          {"mail_uid", aMail.MailUid},         {"source_language", aMail.SourceLanguage},
          {"mail_headMd5", aMail.MailHeadMd5}, {"sourceMail", aMail.SourceMail},
          {"targetMail", aMail.TargetMail},    {"isRead", aMail.IsRead},
          {"received", aMail.Received}};
}

TJSONValue InquiryJson(const TInquiry& aInquiry) {
  return {{"inqueryId", aInquiry.InqueryId},
          {"category", aInquiry.Category},
          {"subCategory", aInquiry.SubCategory},
          {"direction", aInquiry.Direction},
          {"platformId", aInquiry.PlatformId},
          {"platformType", aInquiry.PlatformType},
          {"outerProductID", aInquiry.OuterProductId},
          {"buyer", aInquiry.Buyer},
          {"state", aInquiry.State},
          {"sourceTitle", aInquiry.SourceTitle},
          {"targetTitle", aInquiry.TargetTitle},
          {"sourceLanguage", aInquiry.SourceLanguage},
          {"targetLanguage", aInquiry.TargetLanguage},
          {"sourceMail", aInquiry.SourceMail},
          {"targetMail", aInquiry.TargetMail},
          {"sourceText", aInquiry.SourceText},
          {"targetText", aInquiry.TargetText},
          {"createDate", aInquiry.CreateDate}};
}

// The model is returned only once every list has been read, so a seed with one bad entry gives no
// model at all. The mail folder is passed on by address, which turns on the check that mail files
// exist.
TModel ModelFromSeed(const TJSONValue& aSeed, const std::string& aSeedName,
                     const std::filesystem::path& aInstallFolder,
                     const std::filesystem::path& aMailFolder, int aPasswordIterations) {
  TSeedNode root(aSeed, aSeedName, "");
  root.ExpectObject();
  TModel model;
  model.Users = ReadUsers(root, false, aPasswordIterations, &aMailFolder);
  model.MailAccounts = ReadMailAccounts(root, false, aPasswordIterations, &aMailFolder);
  for (const TSeedNode& r : root.Elements("refusedSenders")) {
    r.ExpectObject();
    model.RefusedSenders.emplace_back(r.Id("email"), r.Integer("info", kInfoMailRefused));
  }

  std::set<std::string> industryIds;
  for (const TSeedNode& i : root.Elements("industries")) {
    i.ExpectObject();
    TIndustry industry{i.Id("industryId"), i.Text("name"), i.Text("parentId", "")};
    ExpectUnique(industryIds, industry.IndustryId, i.Member("industryId"), "industry");
    model.Industries.push_back(industry);
  }
  if (auto customs = root.OptionalMember("customs")) {
    customs->ExpectObject();
    if (auto config = customs->OptionalMember("config")) {
      config->ExpectObject();
      model.Customs = {config->Text("freeInterfaceYear", ""), config->Text("hsCodeUrlPay", ""),
                       config->Boolean("isUsePayInterface", false)};
    }
    for (const TSeedNode& t : customs->Elements("trades")) {
      t.ExpectObject();
      std::string isImp = t.Text("isimp");
      if (isImp != "0" && isImp != "1") t.Member("isimp").Fail("must be \"0\" or \"1\"");
      model.Trades.push_back({t.Id("hs"), t.Text("desp_cn", ""), t.Text("countryName_cn", ""),
                              t.Text("value", ""), t.Text("countryCode", ""), t.Text("year", ""),
                              isImp});
    }
    for (const TSeedNode& c : customs->Elements("classes")) {
      c.ExpectObject();
      model.Classes.push_back(
          {c.Id("key"), c.Id("code"), c.Text("desp_cn", ""), c.Text("desp_en", "")});
    }
  }
  for (const TSeedNode& n : root.Elements("numberInfo")) {
    n.ExpectObject();
    model.NumberInfo.push_back({n.Id("platfrom"), n.Integer("count"), n.Text("url", "")});
  }
  if (auto links = root.OptionalMember("links")) {
    links->ExpectObject();
    // Walking the known names, not the seed's members, gives Links one entry for each name in
    // reply order, with "" for a link left out. Without a "links" object the list stays empty.
    for (std::string_view name : CommonLinkNames())
      model.Links.emplace_back(std::string(name), links->Text(name, ""));
  }
  std::set<std::string> codes;
  for (const TSeedNode& c : root.Elements("invitationCodes")) {
    c.ExpectObject();
    TInvitationCode code{c.Id("code"), false};
    ExpectUnique(codes, code.Code, c.Member("code"), "invitation code");
    model.InvitationCodes.push_back(code);
  }
  ReadVersions(model, root, aInstallFolder);
  return model;
}

// Industries, customs data, number info, links, versions and refused senders are not written,
// because ModelFromSeed supplies them at the next start. Of the invitation codes only the used
// ones are listed.
TJSONValue StateOf(const TModel& aModel) {
  TJSONValue state = {{"format", kStateFormat},
                      {"users", TJSONValue::array()},
                      {"usedInvitationCodes", TJSONValue::array()},
                      {"uploads", TJSONValue::array()}};
  for (const TUser& u : aModel.Users) state["users"].push_back(UserJson(u));
  for (const TInvitationCode& c : aModel.InvitationCodes)
    if (c.Used) state["usedInvitationCodes"].push_back(c.Code);
  for (const TUpload& u : aModel.Uploads)
    state["uploads"].push_back({{"id", u.Id}, {"name", u.Name}, {"size", u.Size}});
  state["mailAccounts"] = TJSONValue::array();
  for (const TMailAccount& a : aModel.MailAccounts)
    state["mailAccounts"].push_back(MailAccountJson(a));
  state["sentMails"] = TJSONValue::array();
  for (const TSentMail& m : aModel.SentMails)
    state["sentMails"].push_back({{"fields", FormFieldsJson(m.Fields)}, {"upload", m.UploadId}});
  state["readStates"] = aModel.ReadStates;
  state["receipts"] = TJSONValue::array();
  for (const TReceipt& r : aModel.Receipts)
    state["receipts"].push_back({{"mail_id", r.MailId}, {"send_type", r.SendType}});
  return state;
}

// aModel must come from ModelFromSeed first: the state only marks invitation codes that are
// already there and brings no industries, links or versions.
void ApplyState(TModel& aModel, const TJSONValue& aState, const std::string& aStateName) {
  TSeedNode root(aState, aStateName, "");
  root.ExpectObject();
  // Checked first, so that a state of another format fails with that reason and not at some member
  // that its layout lacks.
  if (root.Integer("format") != kStateFormat)
    root.Member("format").Fail("is not " + std::to_string(kStateFormat));
  // A state holds hashes, so the iteration count goes unused and is passed as 0. Null skips the
  // test for mail files, so a state still loads after a mail file has left the folder.
  std::vector<TUser> users = ReadUsers(root, true, 0, nullptr);
  std::vector<std::string> used = root.Texts("usedInvitationCodes");
  std::vector<TUpload> uploads;
  std::set<std::string> uploadIds;
  for (const TSeedNode& u : root.Elements("uploads")) {
    u.ExpectObject();
    TUpload upload{u.Id("id"), u.Id("name"), 0};
    ExpectUnique(uploadIds, upload.Id, u.Member("id"), "upload");
    if (!IsUploadId(upload.Id)) u.Member("id").Fail("is not an upload id");
    std::int64_t size = u.Integer("size");
    // Checked before the cast, which would turn -1 into 18446744073709551615.
    if (size < 0) u.Member("size").Fail("must not be negative");
    upload.Size = static_cast<std::uint64_t>(size);
    uploads.push_back(std::move(upload));
  }
  // States of older stand-ins have no mail service: the seed's stays.
  std::optional<std::vector<TMailAccount>> mailAccounts;
  // A state that has the member replaces the seed's accounts even with an empty list; the optional
  // keeps "not there" and "there but empty" apart.
  if (root.Has("mailAccounts")) mailAccounts = ReadMailAccounts(root, true, 0, nullptr);
  std::vector<TSentMail> sentMails;
  for (const TSeedNode& m : root.Elements("sentMails")) {
    m.ExpectObject();
    sentMails.push_back({ReadFormFields(m, "fields"), m.Text("upload", "")});
  }
  std::vector<std::string> readStates = root.Texts("readStates");
  std::vector<TReceipt> receipts;
  for (const TSeedNode& r : root.Elements("receipts")) {
    r.ExpectObject();
    receipts.push_back({r.Text("mail_id"), r.Text("send_type")});
  }
  // Only once all of it reads: nothing of a broken state reaches the model.
  aModel.Users = std::move(users);
  if (mailAccounts) aModel.MailAccounts = std::move(*mailAccounts);
  aModel.SentMails = std::move(sentMails);
  aModel.ReadStates = std::move(readStates);
  aModel.Receipts = std::move(receipts);
  // Each code is set either way, so one that the state does not list becomes unused. A used code
  // that the seed no longer has is dropped and will be absent from the next StateOf.
  for (TInvitationCode& code : aModel.InvitationCodes)
    code.Used = std::find(used.begin(), used.end(), code.Code) != used.end();
  aModel.Uploads = std::move(uploads);
}

}  // namespace standin
