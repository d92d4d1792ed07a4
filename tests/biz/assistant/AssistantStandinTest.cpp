// The assistant manager against the in-process stand-in with the demo seed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "biz/BusinessManager.h"
#include "biz/assistant/AssistantManager.h"
#include "biz/typ/ResType.h"
#include "framework/manager/ResourceManager.h"
#include "tests/support/biz/BizRoot.h"
#include "tests/support/biz/LoginAccount.h"
#include "tests/support/standin/StandinServer.h"

namespace {

using orvane::test::StandinServer;
using vostra::IResPath;
using vostra::MakeRef;
using vostra::Ref;
using vostra::TResId;

// Saves the demo user as the login account against a StandinServer, so the replies come from its
// seed data and the tests set none themselves. The expected texts, counts and codes below
// therefore have to change together with that seed.
class AssistantStandinTest : public ::testing::Test {
 protected:
  // The account is saved with the token made from the demo password, and it needs FRoot to exist
  // first; FStandin is built before both, as it supplies the three addresses.
  AssistantStandinTest()
      : FRoot(orvane::test::BizRoot::Servers{FStandin.BusinessUrl(), FStandin.FileUrl(),
                                             FStandin.RootUrl()}),
        FAccount(orvane::test::SaveLoginAccount(StandinServer::DemoUserId,
                                                StandinServer::Token(StandinServer::DemoPassword))),
        FManager(biz::BizAssistantManager()) {}

  StandinServer FStandin;
  orvane::test::BizRoot FRoot;
  IResPath FAccount;
  biz::TAssistantManager* FManager;
};

TEST_F(AssistantStandinTest, TheMessagesOfTheSystemGroupAreListed) {
  const IResPath group = FManager->AssistantFolderPath(FAccount)->Append(
      MakeRef<TResId>(biz::ResType_AssistantGroup, "1"));
  Ref<vostra::IError> error;
  auto visitor =
      biz::BizResourceManager()->List(group, biz::ResType_AssistantMessage, nullptr, &error);
  ASSERT_TRUE(visitor) << vostra::TError::MessageOf(error);
  std::vector<std::string> texts;
  // The visitor has to be moved before Current is read. The messages are fetched one by one after
  // the listing, and their order is checked too.
  for (int i = 0; i < visitor->Count(); ++i) {
    visitor->Move(i);
    auto message = FManager->GetAssistantMessage(visitor->Current());
    ASSERT_TRUE(message);
    texts.push_back(message->OAssistantMessage()->Message);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"系统将于周日凌晨 2:00 维护一小时。",
                                             "您的账户已完成实名认证。"}));
  // This path is put together by hand from the group and a known id, so the lookup does not depend
  // on the visitor.
  auto second = FManager->GetAssistantMessage(
      group->Append(MakeRef<TResId>(biz::ResType_AssistantMessage, "M4002")));
  ASSERT_TRUE(second);
  EXPECT_EQ(second->OAssistantMessage()->Tag, 1);
  // The link is absolute and starts with the server's own root address, so the expected value is
  // built at run time.
  EXPECT_EQ(second->OAssistantMessage()->Url, FStandin.RootUrl() + "messages/M4002");
}

TEST_F(AssistantStandinTest, TheGoodsCountsAndTheCustomsSearches) {
  // Shared by the calls below, mainly to print the reason when one of them gives null.
  Ref<vostra::IError> error;
  auto state = FManager->GetAccountProductStateInfo(FAccount, &error);
  ASSERT_TRUE(state) << vostra::TError::MessageOf(error);
  EXPECT_EQ(state->OAccountProductStateInfo()->AllNumber, 23);

  auto config = FManager->GetCustomsCodeConfig(FAccount, &error);
  ASSERT_TRUE(config) << vostra::TError::MessageOf(error);
  EXPECT_EQ(config->OCustomsCodeConfig()->FreeYear, "2023");

  // By code: the export figures of mobile phones.
  auto trades = FManager->GetCustomsCodeInfos("8517120000", "2023", false, 1, 1000, &error);
  ASSERT_TRUE(trades) << vostra::TError::MessageOf(error);
  std::vector<std::string> countries;
  for (const auto& trade : trades->Obj()) {
    EXPECT_EQ(trade->OCustomsCodeInfo()->IsImp, "0");
    countries.push_back(trade->OCustomsCodeInfo()->CountryCode);
  }
  EXPECT_EQ(countries, (std::vector<std::string>{"US", "DE", "JP"}));

  // By key word, and a word that finds nothing.
  auto classes = FManager->GetCustomsProductClassInfos(FAccount, "led", 1, 1000, &error);
  ASSERT_TRUE(classes) << vostra::TError::MessageOf(error);
  std::vector<std::string> codes;
  for (const auto& found : classes->Obj()) codes.push_back(found->OCustomsProductClassInfo()->Code);
  EXPECT_EQ(codes, (std::vector<std::string>{"9405409000", "8541410000", "9405110000"}));
  // Finding nothing gives an empty list and not null, so the two checks are separate.
  classes = FManager->GetCustomsProductClassInfos(FAccount, "无此商品", 1, 1000, &error);
  ASSERT_TRUE(classes);
  EXPECT_TRUE(classes->Obj().empty());
}

}  // namespace
