// The stand-in's half of the wire contract: for every route, the demo request
// and the members of its reply with their JSON kinds.

#include <gtest/gtest.h>

#include <sstream>

#include "framework/server/HttpClient.h"
#include "framework/util/Digest.h"
#include "tests/standin/StandinTestSupport.h"

namespace orvane::test {
namespace {

// A reply row names the kind it wants with one of these; ExpectMembers has IsKind test it and
// KindName word the failure. Null has no entry, so a member that is present but null fails
// whatever kind its row asks for. A new enumerator needs a case in both switches, or it reads as
// "?" and matches nothing.
enum class Kind { String, Number, Bool, Object, Array };

const char* KindName(Kind aKind) {
  switch (aKind) {
    case Kind::String: return "string";
    case Kind::Number: return "number";
    case Kind::Bool: return "boolean";
    case Kind::Object: return "object";
    case Kind::Array: return "array";
  }
  // Reached just for a value outside the enumerators. Having no default branch lets a compiler
  // warn when a new kind is left out of the switch.
  return "?";
}

// Tests the stored kind and converts nothing: a price sent as "12.5" in quotes is a String and
// fails a row that asks for Number.
bool IsKind(const TJSONValue& aValue, Kind aKind) {
  switch (aKind) {
    case Kind::String: return aValue.is_string();
    case Kind::Number: return aValue.is_number();
    case Kind::Bool: return aValue.is_boolean();
    case Kind::Object: return aValue.is_object();
    case Kind::Array: return aValue.is_array();
  }
  // An unknown kind counts as a mismatch, so the expectation fails instead of passing unnoticed.
  return false;
}

// A member by its path of names and array positions ("data/0/name").
const TJSONValue* At(const TJSONValue& aRoot, const std::string& aPath) {
  // The walk moves a pointer through the reply and copies nothing, so the result points into aRoot
  // and is good just as long as aRoot lives unchanged. An empty path takes no step and gives the
  // root itself.
  const TJSONValue* value = &aRoot;
  std::stringstream steps(aPath);
  std::string step;
  // "data/0/name" gives the steps "data", "0" and "name". What a step means depends on the value
  // reached so far: a position in an array, a name in an object, even if the name is made of
  // digits.
  while (std::getline(steps, step, '/')) {
    if (value->is_array()) {
      // A step below an array has to start with a number; std::stoul throws on a name, which ends
      // the test with an exception and not with a null result.
      std::size_t index = std::stoul(step);
      // Checked before indexing, since operator[] must not be asked for an element past the end.
      // It also lets a path demand a count: "productListString/9" is found just when the array has
      // at least ten elements.
      if (index >= value->size()) return nullptr;
      value = &(*value)[index];
    } else if (value->is_object() && value->contains(step)) {
      // The contains() test in the condition has to come first: the value is const, so looking up
      // an absent name cannot create it.
      value = &(*value)[step];
    } else {
      // Ends the walk for an absent name and also for a text, number or other plain value with
      // steps still to go, as when "user/email" meets a "user" that is a string.
      return nullptr;
    }
  }
  return value;
}

// One expectation on a reply. Path is a bare pointer that is not copied; the rows pass string
// literals, which live as long as the program. Text built at run time would have to outlive the
// table.
struct Member {
  const char* Path;
  Kind Expected;
};

// One request and what its reply must hold. Params is a flat list in which names and values
// alternate. Members may be empty, and then the row checks nothing beyond a true "result".
struct ActionCase {
  const char* Action;
  vostra::TFormParams Params;
  std::vector<Member> Members;
};

// Failures here do not stop the test, so a single run reports every absent or wrongly typed member
// of a reply. Members of the reply that no row names are ignored: a reply may grow without
// breaking the contract, but may not lose or retype a listed member.
void ExpectMembers(const TJSONValue& aReply, const std::vector<Member>& aMembers,
                   const std::string& aWhat) {
  for (const Member& m : aMembers) {
    const TJSONValue* value = At(aReply, m.Path);
    if (!value) {
      ADD_FAILURE() << aWhat << ": no member " << m.Path << " in " << aReply.dump();
      // Goes on with the next member; the check below dereferences the pointer, which is null
      // here.
      continue;
    }
    EXPECT_TRUE(IsKind(*value, m.Expected))
        << aWhat << ": " << m.Path << " is no " << KindName(m.Expected) << ": " << value->dump();
  }
}

// Computed once, before the tests run. The changePassword row sends it as both the old and the new
// password, so the demo account keeps the same login for whatever comes after that row.
const std::string kToken = DemoToken();

// Rows run in order on one stand-in; those that remove something remove
// what no later row uses.
std::vector<ActionCase> BusinessActions() {
  using K = Kind;
  // Kept out of the table for its length. Names and values alternate, so dropping a single entry
  // would turn the later values into names. Spelling and case are part of the wire format:
  // "companyAddreess" is sent as it stands, and "username" and "userName" are two fields.
  // "password" occurs twice with the same token, so it makes no difference which of the two is
  // read.
  vostra::TFormParams addUser = {"userId",
                                 kDemoId,
                                 "registerType",
                                 "2",
                                 "username",
                                 "demo",
                                 "password",
                                 kToken,
                                 "regtype",
                                 "3",
                                 "usernameCompany",
                                 "demo",
                                 "passwordCompany",
                                 kToken,
                                 "regtypeCompany",
                                 "3",
                                 "linkman",
                                 "",
                                 "department",
                                 "",
                                 "fixedTelephone",
                                 "",
                                 "mobile",
                                 "",
                                 "contactEmail",
                                 "",
                                 "companyName",
                                 "",
                                 "province",
                                 "",
                                 "city",
                                 "",
                                 "companyAddreess",
                                 "",
                                 "purchasePurpose",
                                 "",
                                 "companyNumber",
                                 "",
                                 "companyIndustry",
                                 "",
                                 "natureCompany",
                                 "",
                                 "userName",
                                 "demo",
                                 "password",
                                 kToken,
                                 "nickname",
                                 "演示",
                                 "chineseName",
                                 "",
                                 "sex",
                                 "1",
                                 "email",
                                 "",
                                 "imageURL",
                                 "",
                                 "address",
                                 ""};
  // The order of the rows carries meaning. The getContactList row asks for "data/11/contactId",
  // which takes twelve contacts, and so stands before the row that deletes C3012. In the same way
  // the group lists are read before groups are added or deleted. An index in a path is thus a
  // lower bound on the seed's data as well as a place to look, and trimming the demo seed can fail
  // a row here.
  return {
      {"quellinSeverAction!login.action",
       {"username", "demo", "password", kToken},
       {{"userId", K::String}}},
      {"quellinSeverAction!getUserInfo.action",
       {"userId", kDemoId, "password", kToken},
       {{"user/account", K::String},
        {"user/email", K::String},
        {"user/mobile", K::String},
        {"userProfile/nickName", K::String},
        {"userProfile/address", K::String},
        {"userCompany/linkman", K::String},
        {"userCompany/companyAddreess", K::String},
        {"userCompany/natureCompany", K::String}}},
      {"quellinSeverAction!addUser.action", addUser, {{"accountId", K::String}}},
      {"quellinSeverAction!changePassword.action",
       {"userId", kDemoId, "password", kToken, "newpassword", kToken},
       {}},
      {"quellinSeverAction!updateUserRole.action", {"userId", kDemoId, "role", "2"}, {}},
      {"quellinSeverAction!checkInvitationCode.action",
       {"code", "ORVANE-2024-A", "phone", "13800000002"},
       {}},
      {"quellinSeverAction!checkPhone.action", {"phone", "13800000002"}, {}},
      {"quellinSeverAction!getPlatformRumTimeData.action",
       {"accountId", kDemoId, "platformId", "S-2001"},
       {{"viewsToday", K::Number}, {"visitorsToday", K::Number}}},
      {"quellinSeverAction!getPlatformInfo.action",
       {},
       {{"data/5/platfrom", K::String}, {"data/0/count", K::Number}, {"data/0/url", K::String}}},
      {"platform!getPlatformList.action",
       {"accountId", kDemoId},
       {{"platformIdList/0", K::String}}},
      {"platform!getPlatformInfo.action",
       {"accountId", kDemoId, "platformId", "S-2001"},
       {{"platformInfo/platformName", K::String},
        {"platformInfo/type", K::String},
        {"platformInfo/open_report", K::String}}},
      {"platform!getPlatformReport.action",
       {"accountId", kDemoId, "platformId", "S-2001"},
       {{"list/0/reportName", K::String}, {"list/0/reportUrl", K::String}}},
      {"desktopConfig!getConfig.action",
       {},
       {{"data/newsUrl", K::String},
        {"data/findPassword", K::String},
        {"data/registerUrl", K::String},
        {"data/customerServiceUrl", K::String},
        {"data/buyPlatformUrl", K::String},
        {"data/helpCenter", K::String}}},
      {"industry!getIndustryList.action",
       {},
       {{"data/0/industryId", K::String},
        {"data/0/name", K::String},
        {"data/0/parentId", K::String}}},
      {"product!getProductList.action",
       {"accountId", kDemoId, "platformId", kLibrary, "status", "", "groupId", "", "currentPage",
        "1", "search", "", "pageSize", "10"},
       {{"productListString/9", K::String}, {"currentPage", K::Number}, {"totalPage", K::Number}}},
      {"product!getProductInfo.action",
       {"accountId", kDemoId, "platformId", kLibrary, "productId", "P1001"},
       {{"productInfoString/productId", K::String},
        {"productInfoString/productName", K::String},
        {"productInfoString/price", K::Number},
        {"productInfoString/productState", K::Number}}},
      {"product!addProductInfo.action",
       {"accountId", kDemoId, "platformId", kLibrary, "productJson",
        R"({"productName":"Contract good","price":"12.5"})"},
       {{"productId", K::String}}},
      {"product!deleteProductInfo.action",
       {"accountId", kDemoId, "platformId", kLibrary, "productId", "P1023"},
       {}},
      {"product!getProductCount.action",
       {"accountId", kDemoId, "platformId", kLibrary},
       {{"total", K::Number}}},
      {"product!keyToRelease.action",
       {"userId", kDemoId, "productId", "P1005", "platformId", "S-2001"},
       {}},
      {"product!updateProductInfo.action",
       {"accountId", kDemoId, "platformId", kLibrary, "productIds", "P1001", "status", "6"},
       {}},
      {"product!getGroupList.action",
       {"userId", kDemoId},
       {{"data/1/groupId", K::String}, {"data/1/groupName", K::String}}},
      {"product!addGroup.action", {"userId", kDemoId, "groupId", "", "groupName", "新分组"}, {}},
      {"product!deleteGroup.action", {"accountId", kDemoId, "groupIds", "G-LIGHT"}, {}},
      {"product!setProductGroup.action",
       {"userId", kDemoId, "groupId", "G-DIGITAL", "productIds", "P1005"},
       {}},
      {"product!getProductStateInfo.action",
       {"accountId", kDemoId},
       {{"data/allNum", K::Number},
        {"data/shelvesNum", K::Number},
        {"data/unshelvesNum", K::Number},
        {"data/shelvesAuditedNum", K::Number},
        {"data/soldOut", K::Number}}},
      {"contacts!getGroupList.action",
       {"accountId", kDemoId},
       {{"data/0/groupId", K::String},
        {"data/0/contactsCount", K::Number},
        {"data/1/contactsCount", K::Number},
        {"data/2/groupId", K::String},
        {"data/2/name", K::String},
        {"data/2/contactsCount", K::Number}}},
      {"contacts!addGroup.action", {"accountId", kDemoId, "groupId", "", "name", "新客户组"}, {}},
      {"contacts!deleteGroup.action", {"groupIds", "CG-NEW"}, {}},
      {"contacts!getContactList.action",
       {"accountId", kDemoId, "groupId", "all", "searchText", ""},
       {{"data/11/contactId", K::String},
        {"data/0/name", K::String},
        {"data/0/email", K::String},
        {"data/0/company", K::String},
        {"data/0/industryId", K::String},
        {"data/0/targetLangId", K::Number},
        {"data/0/remark", K::String},
        {"data/0/image", K::String}}},
      {"contacts!getContactInfo.action",
       {"accountId", kDemoId, "contactId", "C3001"},
       {{"data/name", K::String}, {"data/email", K::String}, {"data/targetLangId", K::Number}}},
      {"contacts!addContactInfo.action",
       {"accountId", kDemoId,  "groupId",    "",      "contactId",
        "",          "name",   "New Buyer",  "email", "new.buyer@example.com",
        "company",   "",       "industryId", "",      "targetLangId",
        "9997",      "remark", "",           "image", ""},
       {}},
      {"contacts!deleteContact.action", {"accountId", kDemoId, "contactsIds", "C3012"}, {}},
      {"contacts!setContactGroup.action",
       {"accountId", kDemoId, "groupId", "CG-KEY", "contactsIds", "C3010"},
       {}},
      {"desktopMessage!getUserMessageList.action",
       {"userId", kDemoId, "type", "1"},
       {{"data/0/msgId", K::String},
        {"data/0/messages", K::String},
        {"data/0/tag", K::Number},
        {"data/0/url", K::String}}},
      {"hsCode!getConfig.action",
       {"accountId", kDemoId},
       {{"data/freeInterfaceYear", K::String},
        {"data/hsCodeUrlPay", K::String},
        {"data/isUsePayInterface", K::Bool}}},
      {"hsCode!getCodeInterface.action",
       {"hs", "8517120000", "year", "2023", "ie", "1", "pagenum", "1", "pagesize", "10"},
       {{"data/0/hs", K::String},
        {"data/0/desp_cn", K::String},
        {"data/0/countryName_cn", K::String},
        {"data/0/value", K::String},
        {"data/0/countryCode", K::String},
        {"data/0/year", K::String},
        {"data/0/isimp", K::String}}},
      {"hsCode!getCodeByKey.action",
       {"accountId", kDemoId, "key", "LED", "pagenum", "1", "pagesize", "10"},
       {{"data/0/code", K::String}, {"data/0/desp_cn", K::String}, {"data/0/desp_en", K::String}}},
  };
}

TEST(RouteContract, EveryBusinessActionAnswersItsMembersWithTheirKinds) {
  StandinServer standin;
  StandinClient client(standin.BusinessUrl());
  std::vector<ActionCase> cases = BusinessActions();
  // Pins the size of the table, so that a row lost in an edit does not go unnoticed. Adding or
  // removing a row means changing this number too.
  ASSERT_EQ(cases.size(), 38u);
  for (const ActionCase& c : cases) {
    TJSONValue reply = client.Post(c.Action, c.Params);
    // The order of the three tests matters, as each guards the next: the member exists, it is a
    // boolean, it is true. A text "true" fails. Post() gives an empty object when there was no
    // reply, so such a row fails at the first test and names its action.
    EXPECT_TRUE(reply.contains("result") && reply["result"].is_boolean() && reply["result"])
        << c.Action << ": " << reply.dump();
    ExpectMembers(reply, c.Members, c.Action);
  }
}

// Follows two chains in which one reply supplies the next address: an upload whose fileID is then
// downloaded, and the version list whose SetupUrl leads to the setup file.
TEST(RouteContract, FileAndUpdateRoutes) {
  StandinServer standin;
  StandinClient client(standin.BusinessUrl());
  vostra::Ref<vostra::IError> error;

  // The first byte is outside ASCII, so a transfer that treated the content as text could alter
  // it. The escape ends before the P, which is no hexadecimal digit.
  std::istringstream picture("\x89PNG picture bytes");
  auto uploaded =
      client.Access().JsonUpload("fileAction!uploadFile.action", "aaa.png", picture, 100, &error);
  // Fatal, because the next lines dereference the reply. The message, and with it the use of
  // error, is evaluated just when the upload failed.
  ASSERT_TRUE(uploaded) << error->OError()->ToString();
  ExpectMembers(uploaded->Obj(), {{"result", Kind::Bool}, {"fileID", Kind::String}}, "upload");
  // The fileID goes to Download as it came, so it has to work as an address by itself and not as a
  // bare id.
  auto download =
      client.Access().Download(uploaded->Obj()["fileID"].get<std::string>(), 100, &error);
  ASSERT_TRUE(download);
  EXPECT_EQ(Bytes(download), "\x89PNG picture bytes");

  const std::string info = standin.UpdateUrl() + "Update/info.json";
  // The same address is asked in two ways, here as a query with no parameters and further down as
  // a plain download. Both have to answer.
  auto posted = client.Access().JsonHttpQueryByUrl(info, {}, 10, &error);
  ASSERT_TRUE(posted);
  ExpectMembers(posted->Obj(),
                {{"VersionList/0/Version", Kind::String},
                 {"VersionList/0/ShortDescribe", Kind::String},
                 {"VersionList/0/SetupUrl", Kind::String},
                 {"VersionList/0/ForceInstallFlag", Kind::Bool},
                 {"VersionList/0/SetupSha256", Kind::String}},
                "info.json");
  auto fetched = client.Access().Download(info, 10, &error);
  ASSERT_TRUE(fetched);
  // Compares parsed values and not texts, so spacing and the order of members may differ between
  // the two answers.
  EXPECT_EQ(TJSONValue::parse(fetched->AsString()), posted->Obj());

  auto rules =
      client.Access().Download(standin.UpdateUrl() + "Update/Config/RuleLibrary.Rule", 100);
  ASSERT_TRUE(rules);
  // 51,200 is 50 × 1024 bytes. It is a lower bound, so a larger rule file passes, while an empty
  // or cut one fails.
  EXPECT_GE(Bytes(rules).size(), 51'200u);

  // SetupUrl is relative in spite of its name: the line below puts it behind Update/Install/ to
  // get the full address.
  const std::string setupName = posted->Obj()["VersionList"][0]["SetupUrl"];
  auto setup = client.Access().Download(standin.UpdateUrl() + "Update/Install/" + setupName, 100);
  ASSERT_TRUE(setup);
  // The setup is a shell script, known by its first line; the rest of its content is not compared.
  EXPECT_TRUE(Bytes(setup).starts_with("#!/bin/sh"));
}

// Walks the sign-up as a browser would: fetch the form, post it to the address the form names, and
// find the login address in the page that answers.
TEST(RouteContract, TheSignUpPageLeadsToThePageThatEndsTheSignUp) {
  StandinServer standin;
  vostra::THttpClient http;
  // The seed's "registerUrl".
  const std::string page = standin.RootUrl() + "account/register";
  vostra::THttpResponse form = http.Get(page);
  EXPECT_EQ(form.Status, 200);
  EXPECT_EQ(form.Header("Content-Type"), "text/html; charset=utf-8");
  // The form's target starts at the root of the site. It has to agree with page + "/done", the
  // address posted to below.
  EXPECT_NE(form.Body.find("action=\"/account/register/done\""), std::string::npos);
  // The login address marks the end of the sign-up, so the form page must not contain it yet; the
  // page after the post must.
  EXPECT_EQ(form.Body.find("clientLogin"), std::string::npos);

  // Counted before the post, so that the comparison further down shows what the post did and does
  // not depend on how many users the seed has.
  const std::size_t users = standin.Server().Snapshot().Users.size();
  vostra::THttpResponse done = http.Post(page + "/done", "username=new&password=secret12",
                                         "application/x-www-form-urlencoded");
  EXPECT_EQ(done.Status, 200);
  EXPECT_NE(done.Body.find("parvex/clientLogin!clientFunc.action?func=login"), std::string::npos);
  // It makes nobody.
  EXPECT_EQ(standin.Server().Snapshot().Users.size(), users);
  // The site's other pages stay placeholders.
  EXPECT_EQ(http.Get(standin.RootUrl() + "account/find-password").Status, 200);
  // A path below the sign-up page that nobody serves is refused: the page answers for its exact
  // address and not for whatever starts with it.
  EXPECT_EQ(http.Get(page + "/elsewhere").Status, 404);
}

}  // namespace
}  // namespace orvane::test
