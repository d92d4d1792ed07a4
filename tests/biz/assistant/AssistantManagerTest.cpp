/*
 * Drives the assistant manager and the resource manager against a fake HTTP server that answers
 * per action path with canned JSON and records the form fields it was sent. A typical test sets a
 * reply, makes a call, then checks both the returned object and the recorded request. Wrong paths
 * and the groups must cause no traffic, which an empty request list proves. The account is saved
 * under the platform user U1, and that is the id the requests carry.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "biz/BusinessManager.h"
#include "biz/Texts.h"
#include "biz/assistant/AssistantManager.h"
#include "biz/typ/ResType.h"
#include "biz/utils/ResPathUtils.h"
#include "framework/manager/ResourceManager.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/biz/BizRoot.h"
#include "tests/support/biz/LoginAccount.h"

namespace {

using biz::ResType_AssistantFolder;
using biz::ResType_AssistantGroup;
using biz::ResType_AssistantMessage;
using orvane::test::FakeReply;
using vostra::IError;
using vostra::IResPath;
using vostra::MakeRef;
using vostra::Ref;
using vostra::TResId;
using vostra::TResPath;
using TFields = std::vector<std::pair<std::string, std::string>>;

// Action names without a leading slash; Path adds it for both the replies and the recorded
// requests.
constexpr const char* kMessages = "desktopMessage!getUserMessageList.action";
constexpr const char* kProductState = "product!getProductStateInfo.action";
constexpr const char* kCustomsConfig = "hsCode!getConfig.action";
constexpr const char* kCodeInfos = "hsCode!getCodeInterface.action";
constexpr const char* kClassInfos = "hsCode!getCodeByKey.action";
constexpr const char* kRealId = "U1";

std::uint32_t CodeOf(const Ref<IError>& aError) { return aError ? aError->OError()->Code() : 0; }

// Collects the paths of a visitor by moving it to each index in turn. A null visitor gives an
// empty list, so a failed listing shows up as a wrong size and not as a crash.
std::vector<IResPath> Items(const Ref<vostra::IResVisitor>& aVisitor) {
  std::vector<IResPath> items;
  for (int i = 0; aVisitor && i < aVisitor->Count(); ++i) {
    aVisitor->Move(i);
    items.push_back(aVisitor->Current());
  }
  return items;
}

// The business root against a fake business server, with the login
// account "1" naming the platform user kRealId.
class AssistantTest : public ::testing::Test {
 protected:
  // Members are initialized in their declaration order: the server first, since its address goes
  // into the root, then the root, then the account that is saved into it, and last the manager.
  AssistantTest()
      : FRoot(orvane::test::BizRoot::Servers{FServer.BaseUrl() + "/", FServer.BaseUrl() + "/", ""}),
        FAccount(orvane::test::SaveLoginAccount(kRealId)),
        FManager(biz::BizAssistantManager()) {}

  IResPath Group(const std::string& aId, const IResPath& aAccount = nullptr) const {
    return FManager->AssistantFolderPath(aAccount ? aAccount : FAccount)
        ->Append(MakeRef<TResId>(ResType_AssistantGroup, aId));
  }
  IResPath Message(const std::string& aGroupId, const std::string& aId) const {
    return Group(aGroupId)->Append(MakeRef<TResId>(ResType_AssistantMessage, aId));
  }
  IResPath StorePath() const {
    return FAccount->AppendIds({MakeRef<TResId>(biz::ResType_PlatformFolder, "0"),
                                MakeRef<TResId>(biz::ResType_Platform, "S1")});
  }

  static std::string Path(const std::string& aAction) { return "/" + aAction; }
  void Reply(const std::string& aAction, std::string aJson) {
    FServer.On(Path(aAction), FakeReply::Json(std::move(aJson)));
  }
  TFields LastFields(const std::string& aAction) const {
    auto requests = FServer.Requests(Path(aAction));
    // The newest request counts, since an action may be called several times in a test. With no
    // request the list is empty, so indexing into the result needs a call made before.
    return requests.empty() ? TFields{} : requests.back().Form;
  }
  Ref<vostra::IResVisitor> List(const IResPath& aPath, const Ref<vostra::IResType>& aType,
                                Ref<IError>* aError = nullptr) {
    return biz::BizResourceManager()->List(aPath, aType, nullptr, aError);
  }

  // Must stay the first member: the constructor reads its address for FRoot, and as the last one
  // destroyed it outlives the root.
  orvane::test::FakeHttpServer FServer;
  orvane::test::BizRoot FRoot;
  IResPath FAccount;
  biz::TAssistantManager* FManager;
};

TEST_F(AssistantTest, EveryAccountHasTheSixGroupsWithoutARequest) {
  const IResPath folder = FManager->AssistantFolderPath(FAccount);
  ASSERT_TRUE(folder);
  EXPECT_TRUE(biz::TResPathUtils::IsAssistantFolderPath(folder));
  // The folder path belongs to an account path; asking for the folder of a folder gives null.
  EXPECT_FALSE(FManager->AssistantFolderPath(folder));
  EXPECT_EQ(Items(List(FAccount, ResType_AssistantFolder)).size(), 1u);
  EXPECT_EQ(biz::BizResourceManager()->LastTitle(folder), biz::kTextAssistantFolderTitle);

  // An account that was never logged in has them too.
  const IResPath stranger = FAccount->Parent()->Append(MakeRef<TResId>(biz::ResType_Account, "7"));
  for (const IResPath& account : {FAccount, stranger}) {
    const auto groups = Items(List(FManager->AssistantFolderPath(account), ResType_AssistantGroup));
    ASSERT_EQ(groups.size(), 6u);
    for (int i = 0; i < 6; ++i) {
      // Group ids count from 1 and the name table from 0: index 4 is group "5", the one checked by
      // its literal name below.
      EXPECT_TRUE(TResPath::Equal(groups[i], Group(std::to_string(i + 1), account)));
      auto group = FManager->GetAssistantGroup(groups[i]);
      ASSERT_TRUE(group);
      EXPECT_EQ(group->OAssistantGroup()->Name, biz::kTextAssistantGroupNames[i]);
      EXPECT_EQ(biz::BizResourceManager()->LastTitle(groups[i]), biz::kTextAssistantGroupNames[i]);
    }
  }
  EXPECT_EQ(FManager->GetAssistantGroup(Group("5"))->OAssistantGroup()->Name, "询盘消息");
  Ref<IError> error;
  EXPECT_FALSE(FManager->ListAssistantGroups(FAccount, &error));
  EXPECT_EQ(CodeOf(error), vostra::ecParamError);
  // Covers the whole test: groups, names and the refused call were answered without the server.
  EXPECT_TRUE(FServer.Requests().empty());
}

TEST_F(AssistantTest, AGroupOf520MessagesKeepsTheLast500) {
  std::string data;
  for (int i = 0; i < 520; ++i)
    data += (i ? "," : "") + std::string(R"({"msgId":"M)") + std::to_string(i) +
            R"(","messages":"text )" + std::to_string(i) +
            R"(","tag":2,"url":"http://example.com/m"})";
  Reply(kMessages, R"({"result":true,"data":[)" + data + "]}");

  const auto messages = Items(List(Group("1"), ResType_AssistantMessage));
  EXPECT_EQ(LastFields(kMessages), (TFields{{"userId", kRealId}, {"type", "1"}}));
  // The listing still returns all 520 paths, while the messages kept for lookup are the last 500:
  // 520 - 500 = 20, so M0 to M19 are gone and M20 is the oldest one left.
  ASSERT_EQ(messages.size(), 520u);
  EXPECT_TRUE(TResPath::Equal(messages[519], Message("1", "M519")));
  EXPECT_FALSE(FManager->GetAssistantMessage(Message("1", "M19")));
  auto copy = FManager->GetAssistantMessage(Message("1", "M20"));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->OAssistantMessage()->Message, "text 20");
  EXPECT_EQ(copy->OAssistantMessage()->Tag, 2);
  EXPECT_EQ(copy->OAssistantMessage()->Url, "http://example.com/m");
  // GetAssistantMessage hands out a copy, so changing it must leave the kept message as it was.
  copy->OAssistantMessage()->Message = "changed";
  EXPECT_EQ(FManager->GetAssistantMessage(Message("1", "M20"))->OAssistantMessage()->Message,
            "text 20");
}

TEST_F(AssistantTest, MessagesListOnlyUnderAGroupAndAFailedListGivesNone) {
  Ref<IError> error;
  EXPECT_FALSE(FManager->ListAssistantMessages(FManager->AssistantFolderPath(FAccount), &error));
  EXPECT_EQ(CodeOf(error), vostra::ecParamError);
  EXPECT_FALSE(List(FAccount, ResType_AssistantMessage));
  EXPECT_TRUE(FServer.Requests().empty());

  // A refusal's code comes from "info" when "errCode" is empty.
  Reply(kMessages, R"({"result":false,"errCode":"","info":"E0000003"})");
  error = nullptr;
  EXPECT_FALSE(List(Group("4"), ResType_AssistantMessage, &error));
  EXPECT_TRUE(error);
  // A successful reply without "data" is a format error here, unlike the customs searches, where
  // it means an empty result.
  Reply(kMessages, R"({"result":true})");
  error = nullptr;
  EXPECT_FALSE(List(Group("4"), ResType_AssistantMessage, &error));
  EXPECT_EQ(CodeOf(error), vostra::ecHttpFormatError);
}

TEST_F(AssistantTest, ProductStateAndCustomsConfigAreForAnAccountPathOnly) {
  Reply(kProductState, R"({"result":true,"data":{"allNum":23,"shelvesNum":8,"unshelvesNum":9,
                                                  "shelvesAuditedNum":4,"soldOut":2}})");
  Reply(kCustomsConfig, R"({"result":true,"data":{"freeInterfaceYear":"2023\n2022",
                           "hsCodeUrlPay":"http://example.com/pay","isUsePayInterface":true}})");
  // A store, the assistant folder and a null path: each is refused with a parameter error before a
  // request goes out.
  for (const IResPath& path : {StorePath(), FManager->AssistantFolderPath(FAccount), IResPath()}) {
    Ref<IError> first;
    Ref<IError> second;
    EXPECT_FALSE(FManager->GetAccountProductStateInfo(path, &first));
    EXPECT_FALSE(FManager->GetCustomsCodeConfig(path, &second));
    EXPECT_EQ(CodeOf(first), vostra::ecParamError);
    EXPECT_EQ(CodeOf(second), vostra::ecParamError);
  }
  EXPECT_TRUE(FServer.Requests().empty());

  auto state = FManager->GetAccountProductStateInfo(FAccount);
  ASSERT_TRUE(state);
  // The field is named accountId but carries the platform user id U1, not the local account id
  // "1".
  EXPECT_EQ(LastFields(kProductState), (TFields{{"accountId", kRealId}}));
  const auto* counts = state->OAccountProductStateInfo();
  // The five counts in the reply all differ, so two swapped fields would show.
  EXPECT_EQ((std::vector<int>{counts->AllNumber, counts->ShangjiaNumber, counts->NoShangjiaNumber,
                              counts->ShangjiaShenheNumber, counts->SoldOut}),
            (std::vector<int>{23, 8, 9, 4, 2}));
  auto config = FManager->GetCustomsCodeConfig(FAccount);
  ASSERT_TRUE(config);
  EXPECT_EQ(LastFields(kCustomsConfig), (TFields{{"accountId", kRealId}}));
  // The \n in the reply is a JSON escape, so the parsed value holds a real line break between the
  // years.
  EXPECT_EQ(config->OCustomsCodeConfig()->FreeYear, "2023\n2022");
  EXPECT_TRUE(config->OCustomsCodeConfig()->CanPayQuery);
}

TEST_F(AssistantTest, CustomsSearchesSendTheirValuesAsGiven) {
  Reply(kCodeInfos, R"({"result":true,"data":[{"hs":"8517120000","desp_cn":"手机",
      "countryName_cn":"美国","value":"1250000","countryCode":"US","year":"2023","isimp":"0"}]})");
  auto infos = FManager->GetCustomsCodeInfos("8517120000", "2023", false, 3, 1000);
  ASSERT_TRUE(infos);
  // The third argument, false, goes out as "ie" with "0"; true gives "1" in the call further down.
  EXPECT_EQ(LastFields(kCodeInfos), (TFields{{"hs", "8517120000"},
                                             {"year", "2023"},
                                             {"ie", "0"},
                                             {"pagenum", "3"},
                                             {"pagesize", "1000"}}));
  ASSERT_EQ(infos->Obj().size(), 1u);
  EXPECT_EQ(infos->Obj()[0]->OCustomsCodeInfo()->CnCountryName, "美国");
  // Page 0 is passed on and not raised to 1; indexes 2 and 3 below are the places of ie and
  // pagenum in the form.
  FManager->GetCustomsCodeInfos("8517120000", "", true, 0, 10);
  EXPECT_EQ(LastFields(kCodeInfos)[2], (std::pair<std::string, std::string>{"ie", "1"}));
  EXPECT_EQ(LastFields(kCodeInfos)[3], (std::pair<std::string, std::string>{"pagenum", "0"}));

  // No "data": nothing found, which is no error.
  Reply(kCodeInfos, R"({"result":true})");
  Reply(kClassInfos, R"({"result":true})");
  Ref<IError> error;
  infos = FManager->GetCustomsCodeInfos("0000", "2023", true, 1, 1000, &error);
  ASSERT_TRUE(infos);
  EXPECT_TRUE(infos->Obj().empty());
  auto classes = FManager->GetCustomsProductClassInfos(FAccount, "LED", 1, 1000, &error);
  ASSERT_TRUE(classes);
  EXPECT_TRUE(classes->Obj().empty());
  // Still null after both searches, so neither empty result was reported as a failure.
  EXPECT_FALSE(error);

  // The key-word search takes the account of whatever path it is given.
  Reply(kClassInfos, R"({"result":true,"data":[{"code":"9405409000","desp_cn":"灯",
                                                 "desp_en":"lamps"}]})");
  // The store lies under the login account, so the request has to carry the same U1 as a call with
  // the account path.
  classes = FManager->GetCustomsProductClassInfos(StorePath(), "LED", 2, 50);
  ASSERT_TRUE(classes);
  EXPECT_EQ(
      LastFields(kClassInfos),
      (TFields{{"accountId", kRealId}, {"key", "LED"}, {"pagenum", "2"}, {"pagesize", "50"}}));
  ASSERT_EQ(classes->Obj().size(), 1u);
  EXPECT_EQ(classes->Obj()[0]->OCustomsProductClassInfo()->EnDesp, "lamps");
}

}  // namespace
