/*
 * Checks the store calls: the list of stores, a single store, reports, figures of the day and the
 * numbers by kind. Listing stores takes several requests, first one for the ids and then one for
 * each id, so the fixture installs a handler that answers by the id in the request. List sets the
 * reply with the ids and collects what the callback reports. The program's own product library
 * heads the list and needs no request. A store that fails is left out, and its error stays visible
 * although the list succeeds.
 */
#include "biz/Texts.h"
#include "biz/utils/ResPathUtils.h"
#include "tests/biz/server/ServerFixture.h"

using namespace biz;
using namespace server_test;
using orvane::test::FakeReply;
using orvane::test::FakeRequest;
using vostra::MakeRef;
using vostra::Ref;

namespace {

// The value of a field of a request.
std::string FieldOf(const FakeRequest& aRequest, const std::string& aName) {
  // The first field with that name wins. A field that was not sent gives the same empty text as
  // one sent empty.
  for (const auto& [name, value] : aRequest.Form)
    if (name == aName) return value;
  return {};
}

class PlatformServerInterfaceTest : public ServerInterfaceTest {
 protected:
  PlatformServerInterfaceTest() {
    // Stores answer by id; "bad" is refused, "bare" comes without its info.
    FServer.OnCall(Path("platform!getPlatformInfo.action"), [](const FakeRequest& aRequest) {
      std::string id = FieldOf(aRequest, "platformId");
      if (id == "bad") return FakeReply::Json(R"({"result":false,"errCode":"E0000021"})");
      if (id == "bare") return FakeReply::Json(R"({"result":true})");
      return FakeReply::Json(R"({"result":true,"platformInfo":{"platformName":"Store )" + id +
                             R"(","type":"2","open_report":"http://r/)" + id + R"("}})");
    });
  }

  // "id=name/kind" of each store reported, and the result.
  bool List(const std::string& aReply, std::vector<std::string>& aSeen,
            Ref<vostra::IError>* aError) {
    Reply("platform!getPlatformList.action", aReply);
    // Texts are added to aSeen without clearing it, so a test that calls List again has to clear
    // the vector itself.
    return FPlatform.GetPlatforms("u1", aError, [&](const std::string& aId, auto& aPlatform) {
      aSeen.push_back(aId + "=" + aPlatform->OPlatform()->RealPlatformName + "/" +
                      aPlatform->OPlatform()->RealPlatformId);
    });
  }
};

}  // namespace

TEST_F(PlatformServerInterfaceTest, TheLibraryComesFirstThenEachStoreByItsOwnRequest) {
  // The library's id appears twice, as its own id and as its kind.
  const std::string library = TResPathUtils::Biz_PlatformId_Quellin() + "=" +
                              kTextProductLibraryName + "/" +
                              TResPathUtils::Biz_PlatformId_Quellin();
  std::vector<std::string> seen;
  Ref<vostra::IError> error;
  EXPECT_TRUE(List(R"({"result":true,"platformIdList":[]})", seen, &error));
  EXPECT_EQ(seen, std::vector<std::string>{library});
  EXPECT_FALSE(error);

  // A store that fails is left out; its error stays while the list succeeds.
  seen.clear();
  // Of the four ids the empty one is skipped, "bad" is refused, and s1 and s2 are reported in the
  // order of the list. A caller must go by the result, since a set error alone does not mean that
  // the list failed.
  EXPECT_TRUE(List(R"({"result":true,"platformIdList":["s1","","bad","s2"]})", seen, &error));
  EXPECT_EQ(seen, (std::vector<std::string>{library, "s1=Store s1/2", "s2=Store s2/2"}));
  EXPECT_EQ(ActionErrCodeOf(error), "E0000021");
  // The requests are for s1, bad and s2; the empty id costs none.
  EXPECT_EQ(FServer.Count(Path("platform!getPlatformInfo.action")), 3u);

  // Without a list the library has been reported already.
  for (const char* reply : {R"({"result":true})", R"({"result":true,"platformIdList":"s1"})"}) {
    seen.clear();
    error = nullptr;
    EXPECT_FALSE(List(reply, seen, &error)) << reply;
    EXPECT_EQ(seen, std::vector<std::string>{library});
    EXPECT_EQ(CodeOf(error), vostra::ecHttpFormatError);
  }

  seen.clear();
  // A refused reply reports nothing, not even the library. The library therefore comes after the
  // check of the result but before the check of the id list.
  EXPECT_FALSE(List(R"({"result":false,"errCode":"E0000001"})", seen, &error));
  EXPECT_TRUE(seen.empty());
}

TEST_F(PlatformServerInterfaceTest, OneStoreWithoutItsInfoIsAFormatError) {
  // The name s9 is in no list; a single store is read directly by its id.
  Ref<IPlatform> store = FPlatform.GetPlatform("u1", "s9");
  ASSERT_TRUE(store);
  EXPECT_EQ(store->OPlatform()->OpenReportUrl, "http://r/s9");

  Ref<vostra::IError> error;
  // The server reports success for "bare" but sends no platformInfo, so the error is about the
  // format and not a server code.
  EXPECT_FALSE(FPlatform.GetPlatform("u1", "bare", &error));
  EXPECT_EQ(CodeOf(error), vostra::ecHttpFormatError);

  // In the list such a store is left out like any failing one.
  std::vector<std::string> seen;
  error = nullptr;
  EXPECT_TRUE(List(R"({"result":true,"platformIdList":["bare","s1"]})", seen, &error));
  // The two entries are the library and s1.
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(CodeOf(error), vostra::ecHttpFormatError);
}

TEST_F(PlatformServerInterfaceTest, ReportsAndTodaysFigures) {
  // The 7 is no object and is dropped, while the report after it is kept even without an address.
  Reply("platform!getPlatformReport.action", R"({"result":true,"list":[
    {"reportName":"Sales","reportUrl":"http://r/1"}, 7, {"reportName":"Views"}]})");
  auto reports = FPlatform.GetPlatformPeports("u1", "s1");
  ASSERT_TRUE(reports);
  ASSERT_EQ(reports->Obj().size(), 2u);
  EXPECT_EQ(reports->Obj()[0]->OPlatformPeport()->Name, "Sales");
  EXPECT_EQ(reports->Obj()[0]->OPlatformPeport()->Url, "http://r/1");
  EXPECT_EQ(reports->Obj()[1]->OPlatformPeport()->Name, "Views");
  // Each report has an object of its own, because the returned list holds them all at once; with
  // one shared object both entries would read "Views".
  EXPECT_NE(reports->Obj()[0].get(), reports->Obj()[1].get());

  Reply("platform!getPlatformReport.action", R"({"result":true})");
  reports = FPlatform.GetPlatformPeports("u1", "s1");
  ASSERT_TRUE(reports);
  // Without a list the result is an empty list and not null, unlike the store list, which fails in
  // that case.
  EXPECT_TRUE(reports->Obj().empty());

  Reply("quellinSeverAction!getPlatformRumTimeData.action",
        R"({"result":true,"viewsToday":120,"visitorsToday":"45","inquiryMailNumber":9})");
  auto data = FPlatform.GetPlatformOperationalData("u1", "s1");
  ASSERT_TRUE(data);
  EXPECT_EQ(data->OPlatformOperationalData()->ViewsToday, 120);
  EXPECT_EQ(data->OPlatformOperationalData()->VisitorsToday, 45);
  // The reply has the number 9 for this member, but it is not read and the field keeps 0.
  EXPECT_EQ(data->OPlatformOperationalData()->InquiryMailNumber, 0);
}

TEST_F(PlatformServerInterfaceTest, NumberInfoFillsThePairOfEachKind) {
  // Kinds 1 to 6 each fill one number and its address, in the order All, Bmz, Nmz, Yz, Oz, Fz. The
  // count "20" and the kind 6 are sent in the other type and are still read. The entries with kind
  // 7 and with an empty kind change none of the pairs.
  Reply("quellinSeverAction!getPlatformInfo.action", R"({"result":true,"data":[
    {"platfrom":"1","count":10,"url":"u1"}, {"platfrom":"2","count":"20","url":"u2"},
    {"platfrom":"3","count":30,"url":"u3"}, {"platfrom":"4","count":40,"url":"u4"},
    {"platfrom":"5","count":50,"url":"u5"}, {"platfrom":6,"count":60,"url":"u6"},
    {"platfrom":"7","count":3,"url":"u7"}, {"platfrom":"","count":5}]})");
  auto read = FPlatform.GetSupportRealPlatformNumberInfo();
  ASSERT_TRUE(read);
  const TRealPlatformNumberInfo& n = *read->ORealPlatformNumberInfo();
  EXPECT_EQ(std::vector<int>({n.All, n.Bmz, n.Nmz, n.Yz, n.Oz, n.Fz}),
            std::vector<int>({10, 20, 30, 40, 50, 60}));
  EXPECT_EQ(std::vector<std::string>({n.AllUrl, n.BmzUrl, n.NmzUrl, n.YzUrl, n.OzUrl, n.FzUrl}),
            std::vector<std::string>({"u1", "u2", "u3", "u4", "u5", "u6"}));

  // A kind the program does not know changes nothing.
  Reply("quellinSeverAction!getPlatformInfo.action",
        R"({"result":true,"data":[{"platfrom":"7","count":3,"url":"u7"}]})");
  read = FPlatform.GetSupportRealPlatformNumberInfo();
  ASSERT_TRUE(read);
  const TRealPlatformNumberInfo& none = *read->ORealPlatformNumberInfo();
  // The numbers of the read before are gone: each call starts from zeros and empty addresses.
  EXPECT_EQ(std::vector<int>({none.All, none.Bmz, none.Nmz, none.Yz, none.Oz, none.Fz}),
            std::vector<int>(6, 0));
  EXPECT_EQ(none.AllUrl + none.BmzUrl + none.NmzUrl + none.YzUrl + none.OzUrl + none.FzUrl, "");
}
