/*
 * Checks the two configuration calls, one for a set of links and one for the list of industries.
 * Both take their content from the data member of the reply and fail with a format error when a
 * successful reply has none.
 */
#include "tests/biz/server/ServerFixture.h"

using namespace biz;
using namespace server_test;
using vostra::Ref;

namespace {

class ConfigServerInterfaceTest : public ServerInterfaceTest {};

}  // namespace

TEST_F(ConfigServerInterfaceTest, LinksAndIndustries) {
  Reply("desktopConfig!getConfig.action", R"({"result":true,"data":{"newsUrl":"http://n",
    "findPassword":"http://f","registerUrl":"http://r","customerServiceUrl":"http://c",
    "buyPlatformUrl":"http://b","helpCenter":"http://h"}})");
  auto urls = FConfig.GetCommonUrl();
  ASSERT_TRUE(urls);
  const TCommonUrls& u = *urls->OCommonUrls();
  // The keys in the reply are named differently from the fields, and each link has its own letter,
  // so a mixed-up pair shows.
  EXPECT_EQ(std::vector<std::string>({u.CommonNewsUrl, u.CommonFindPasswordUrl, u.CommonRegisterUrl,
                                      u.CommonCustomerServiceUrl, u.CommonBuyPlatformUrl,
                                      u.CommonHelpCenter}),
            std::vector<std::string>(
                {"http://n", "http://f", "http://r", "http://c", "http://b", "http://h"}));

  // An entry with an empty id is skipped. The id 11 comes as a number and reaches the callback as
  // text.
  Reply("industry!getIndustryList.action", R"({"result":true,"data":[
    {"industryId":"1","name":"服装","parentId":""},{"industryId":"","name":"skip"},
    {"industryId":11,"name":"T恤","parentId":"1"}]})");
  std::vector<std::string> seen;
  EXPECT_TRUE(FConfig.GetIndustrys(nullptr, [&](auto& aId, auto& aIndustry) {
    seen.push_back(aId + "=" + aIndustry->OIndustry()->Name + "<" +
                   aIndustry->OIndustry()->ParentId);
  }));
  EXPECT_EQ(seen, (std::vector<std::string>{"1=服装<", "11=T恤<1"}));

  for (const char* action : {"desktopConfig!getConfig.action", "industry!getIndustryList.action"})
    Reply(action, R"({"result":true})");
  Ref<vostra::IError> error;
  EXPECT_FALSE(FConfig.GetCommonUrl(&error));
  EXPECT_EQ(CodeOf(error), vostra::ecHttpFormatError);
  // Cleared so that the second check needs an error of its own.
  error = nullptr;
  EXPECT_FALSE(FConfig.GetIndustrys(&error, [](auto&, auto&) {}));
  EXPECT_EQ(CodeOf(error), vostra::ecHttpFormatError);
}
