/*
 * Checks the assistant calls: product counts, the customs code settings, messages and two customs
 * lists. Each test sets a reply with Reply, calls FAssistant and compares the entity, the
 * callback's records or the returned list. The calls differ in what a success without data means.
 * Counts, settings and messages fail with a format error, while the customs lists come back empty
 * and without an error.
 */
#include "tests/biz/server/ServerFixture.h"

using namespace biz;
using namespace server_test;
using vostra::Ref;

namespace {

class AssistantServerInterfaceTest : public ServerInterfaceTest {};

}  // namespace

TEST_F(AssistantServerInterfaceTest, CountsAndConfigurationByNamePairs) {
  // The reply's key names differ from the field names, and the five counts are all different, so
  // two swapped pairs would show. unshelvesNum comes as the text "3" and is still read as a
  // number.
  Reply("product!getProductStateInfo.action", R"({"result":true,"data":{"allNum":9,
    "shelvesNum":4,"unshelvesNum":"3","shelvesAuditedNum":1,"soldOut":2}})");
  auto counts = FAssistant.GetAccountProductStateInfo("u1");
  ASSERT_TRUE(counts);
  const TAccountProductStateInfo& c = *counts->OAccountProductStateInfo();
  EXPECT_EQ(std::vector<int>({c.AllNumber, c.ShangjiaNumber, c.NoShangjiaNumber,
                              c.ShangjiaShenheNumber, c.SoldOut}),
            std::vector<int>({9, 4, 3, 1, 2}));

  // Types are converted in both directions: the year 2016 is a number and becomes text, and the
  // text "true" becomes a boolean.
  Reply("hsCode!getConfig.action", R"({"result":true,"data":{"freeInterfaceYear":2016,
    "hsCodeUrlPay":"http://pay","isUsePayInterface":"true"}})");
  auto config = FAssistant.GetCustomsCodeConfig("u1");
  ASSERT_TRUE(config);
  EXPECT_EQ(config->OCustomsCodeConfig()->FreeYear, "2016");
  EXPECT_EQ(config->OCustomsCodeConfig()->PayQueryUrl, "http://pay");
  EXPECT_TRUE(config->OCustomsCodeConfig()->CanPayQuery);

  // Both actions now report success without data, which gives a null entity and not one with
  // default values.
  for (const char* action : {"product!getProductStateInfo.action", "hsCode!getConfig.action"})
    Reply(action, R"({"result":true})");
  Ref<vostra::IError> error;
  EXPECT_FALSE(FAssistant.GetAccountProductStateInfo("u1", &error));
  EXPECT_EQ(CodeOf(error), vostra::ecHttpFormatError);
  // Cleared so that the next check cannot pass on the error of the call before.
  error = nullptr;
  EXPECT_FALSE(FAssistant.GetCustomsCodeConfig("u1", &error));
  EXPECT_EQ(CodeOf(error), vostra::ecHttpFormatError);
}

TEST_F(AssistantServerInterfaceTest, MessagesUnderTheirIds) {
  // The entry with an empty id is skipped without ending the list. The entry m2 has no text and no
  // tag, and must show an empty text and 0 and not the values of m1.
  Reply("desktopMessage!getUserMessageList.action", R"({"result":true,"data":[
    {"msgId":"m1","messages":"新询盘","tag":2,"url":"http://m/1"},
    {"msgId":"","messages":"skip"},
    {"msgId":"m2","url":"http://m/2"}]})");
  std::vector<std::string> seen;
  EXPECT_TRUE(FAssistant.GetAssistantMessages("u1", "1", nullptr, [&](auto& aId, auto& aMessage) {
    const TAssistantMessage& m = *aMessage->OAssistantMessage();
    seen.push_back(aId + ":" + m.Message + "|" + std::to_string(m.Tag) + "|" + m.Url);
  }));
  EXPECT_EQ(seen, (std::vector<std::string>{"m1:新询盘|2|http://m/1", "m2:|0|http://m/2"}));

  Reply("desktopMessage!getUserMessageList.action", R"({"result":true})");
  Ref<vostra::IError> error;
  // Without data the call returns false, so a caller can tell a malformed reply from a list that
  // has no messages.
  EXPECT_FALSE(FAssistant.GetAssistantMessages("u1", "1", &error, [](auto&, auto&) {}));
  EXPECT_EQ(CodeOf(error), vostra::ecHttpFormatError);
}

TEST_F(AssistantServerInterfaceTest, CustomsListsAreTolerant) {
  // The entry "junk" is no object and is dropped, while the good entry beside it is kept. The
  // numbers 12.5 and 2016 are stored as text.
  Reply("hsCode!getCodeInterface.action", R"({"result":true,"data":[
    {"hs":"6109","desp_cn":"T恤","countryName_cn":"美国","value":12.5,"countryCode":"US",
     "year":2016,"isimp":"1"}, "junk"]})");
  auto infos = FAssistant.GetCustomsCodeInfos("6109", "2016", false, 1, 10);
  ASSERT_TRUE(infos);
  ASSERT_EQ(infos->Obj().size(), 1u);
  const TCustomsCodeInfo& info = *infos->Obj()[0]->OCustomsCodeInfo();
  EXPECT_EQ(info.HS + "|" + info.CnDesp + "|" + info.CnCountryName + "|" + info.Value + "|" +
                info.CountryCode + "|" + info.Year + "|" + info.IsImp,
            "6109|T恤|美国|12.5|US|2016|1");
  // The third field sent stands for the boolean argument: false goes out as "0". The index depends
  // on the order in which the call writes its fields.
  EXPECT_EQ(FieldsOf("hsCode!getCodeInterface.action")[2],
            (std::pair<std::string, std::string>{"ie", "0"}));

  // Only the code is needed for an entry to count: 6110 comes without descriptions and is still
  // listed.
  Reply("hsCode!getCodeByKey.action", R"({"result":true,"data":[
    {"code":"6109","desp_cn":"T恤","desp_en":"T-shirts"},{"code":"6110"}]})");
  auto classes = FAssistant.GetCustomsProductClassInfos("u1", "shirt", 1, 10);
  ASSERT_TRUE(classes);
  ASSERT_EQ(classes->Obj().size(), 2u);
  EXPECT_EQ(classes->Obj()[0]->OCustomsProductClassInfo()->EnDesp, "T-shirts");
  EXPECT_EQ(classes->Obj()[1]->OCustomsProductClassInfo()->Code, "6110");

  for (const char* action : {"hsCode!getCodeInterface.action", "hsCode!getCodeByKey.action"})
    Reply(action, R"({"result":true})");
  Ref<vostra::IError> error;
  // One error variable serves both calls and is not cleared between them, so the last check covers
  // the two together.
  infos = FAssistant.GetCustomsCodeInfos("6109", "2016", true, 1, 10, &error);
  ASSERT_TRUE(infos);
  EXPECT_TRUE(infos->Obj().empty());
  classes = FAssistant.GetCustomsProductClassInfos("u1", "shirt", 1, 10, &error);
  ASSERT_TRUE(classes);
  EXPECT_TRUE(classes->Obj().empty());
  EXPECT_FALSE(error);
}
