/*
 * Tests how the industry tree is downloaded, stored in the application database and listed through
 * the resource manager. A download sends one action to the fake server and replaces the stored
 * rows as a whole, together with a version that ties them to the current program file and that
 * CheckIndustryValid judges. The fixture looks at the outcome from several sides: Tree reads the
 * rows through the worker, Ids lists by path, and Sql uses a connection of its own. Failed
 * downloads, failed lookups and a slow server are covered as well.
 */
#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <latch>
#include <string>
#include <thread>

#include "biz/config/industry/inner/DatabaseOpertion.h"
#include "biz/dal/DataManager.h"
#include "biz/typ/ResType.h"
#include "framework/manager/ResourceManager.h"
#include "tests/biz/config/ConfigFixture.h"

namespace {

using biz::TAppDbWorker;
using config_test::CodeOf;
using orvane::test::FakeReply;
using vostra::IResPath;
using vostra::Ref;

constexpr const char* kAction = "/industry!getIndustryList.action";

// Its only id, 7, does not occur in kNewTree, so a mixture of the two trees would show.
constexpr const char* kOldTree = R"({"result": true, "data": [
  {"industryId": "7", "name": "旧行业", "parentId": "0"}]})";
// Two industries at the top and one below 12. The empty parent of 13 is expected to be stored as
// "0", like that of 12.
constexpr const char* kNewTree = R"({"result": true, "data": [
  {"industryId": "12", "name": "纺织", "parentId": "0"},
  {"industryId": "1201", "name": "丝绸", "parentId": "12"},
  {"industryId": "13", "name": "玩具", "parentId": ""}]})";

class Industry : public config_test::FakeServerTest {
 protected:
  // Every stored row as "id:name:parent", by id.
  std::string Tree() {
    auto worker = biz::TDataManager::Instance()->AppDbWorker();
    // Held over the listing and the reads of the rows, so that they all come from one state of the
    // table.
    vostra::TDbWorker::TLocker lock(*worker);
    std::string tree;
    // The ids sort as text, so 1201 comes between 12 and 13; the expected strings rely on that.
    for (const auto& id : worker->ListIds<TAppDbWorker::TIndustry>({}, {}, "[Id]")) {
      TAppDbWorker::TIndustry row;
      worker->GetEntity(id, row);
      tree += id + ":" + row.Name + ":" + row.ParentId + ";";
    }
    return tree;
  }
  void SetStoredVersion(const std::string& aMd5) {
    TAppDbWorker::TDict version;
    version.Value = aMd5;
    ASSERT_TRUE(biz::TDataManager::Instance()->AppDbWorker()->Replace(
        biz::config::industry::inner::TDatabaseOpertion::kDictIndustryUpdateVersion, version));
  }
  // A second connection, as another program would have.
  void Sql(const std::string& aSql) {
    // Opened without the create flag, so a wrong path throws instead of leaving an empty database
    // behind.
    SQLite::Database db((FRoot.DataFolder() / "AppData.db3").string(), SQLite::OPEN_READWRITE);
    db.exec(aSql);
  }
  std::string Ids(const IResPath& aPath) {
    Ref<vostra::IError> error;
    auto visitor = biz::BizResourceManager()->List(aPath, biz::ResType_Industry, nullptr, &error);
    // A failed listing gives a text of its own, because "" already means a level without entries.
    if (!visitor) return "error " + std::to_string(CodeOf(error));
    std::string ids;
    for (int i = 0; i < visitor->Count(); ++i) {
      visitor->Move(i);
      ids += visitor->Current()->Last()->Id() + ";";
    }
    return ids;
  }
  IResPath IndustryPath(std::initializer_list<const char*> aIds) {
    // Each id goes one level deeper below the industry item: {"12", "1201"} names 1201 as a child
    // of 12.
    IResPath path = FConfig->ConfigItemPathOfIndustry();
    for (const char* id : aIds)
      path = path->Append(vostra::MakeRef<vostra::TResId>(biz::ResType_Industry, id));
    return path;
  }
};

TEST_F(Industry, NothingIsValidBeforeTheFirstDownload) {
  EXPECT_FALSE(FConfig->CheckIndustryValid());
  EXPECT_EQ(Ids(FConfig->ConfigItemPathOfIndustry()), "");
}

TEST_F(Industry, ADownloadCommitsOnlyAWholeTree) {
  struct Case {
    const char* Name;
    FakeReply Reply;
    // The rows of the table are initialised by position, so these members must keep their order.
    // Code is compared only when WithError is set, and 0 then means that the error stayed null.
    bool RefuseARow = false;
    bool WithError = true;
    bool Result = false;
    std::uint32_t Code = 0;
  };
  const std::string oldTree = "7:旧行业:0;";
  const std::string newTree = "12:纺织:0;1201:丝绸:12;13:玩具:0;";
  const Case cases[] = {
      {"the server's tree", FakeReply::Json(kNewTree), false, true, true, 0},
      {"the same without an error pointer", FakeReply::Json(kNewTree), false, false, true, 0},
      {"the request fails", FakeReply::Text(500), false, true, false, vostra::ecHttpQueryError},
      {"the request is refused", FakeReply::Json(R"({"result": false, "errCode": "E0000002"})"),
       false, true, false, vostra::ecCustom},
      {"the reply holds no list", FakeReply::Json(R"({"result": true})"), false, true, false,
       vostra::ecHttpFormatError},
      {"a row is refused", FakeReply::Json(kNewTree), true, true, false, vostra::ecOtherError},
      // A failure that no error pointer records still rolls back and fails.
      {"a row is refused without an error pointer", FakeReply::Json(kNewTree), true, false, false,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each round first goes back to the old tree, so a failed download has something to preserve.
    // The reply is used up by this download, which leaves the next one to c.Reply.
    FServer.Then(kAction, FakeReply::Json(kOldTree));
    ASSERT_TRUE(FConfig->DownloadIndustry());
    ASSERT_EQ(Tree(), oldTree);
    ASSERT_TRUE(FConfig->CheckIndustryValid());

    // The trigger refuses 1201 alone. The reply itself is good, so the failure comes while rows
    // are being stored, which is what puts the rollback to the test.
    if (c.RefuseARow)
      Sql("create trigger refuse before insert on [Industry] when new.[Id] = '1201' "
          "begin select raise(abort, 'refused'); end");
    FServer.Then(kAction, c.Reply);
    Ref<vostra::IError> error;
    EXPECT_EQ(FConfig->DownloadIndustry(c.WithError ? &error : nullptr), c.Result);
    // Dropped before the next round, whose new tree may hold 1201 again.
    if (c.RefuseARow) Sql("drop trigger refuse");
    if (c.WithError) {
      EXPECT_EQ(CodeOf(error), c.Code);
    }
    EXPECT_EQ(Tree(), c.Result ? newTree : oldTree);
    // The version stays that of this program file either way.
    EXPECT_TRUE(FConfig->CheckIndustryValid());
  }
}

TEST_F(Industry, TheTreeIsListedLevelByLevel) {
  FServer.On(kAction, FakeReply::Json(kNewTree));
  ASSERT_TRUE(FConfig->DownloadIndustry());
  // Only the direct children are listed: 1201 is absent here and appears under 12.
  EXPECT_EQ(Ids(FConfig->ConfigItemPathOfIndustry()), "12;13;");
  EXPECT_EQ(Ids(IndustryPath({"12"})), "1201;");
  EXPECT_EQ(Ids(IndustryPath({"13"})), "");
  // Each element titled by its support: the folder, the item, the industries.
  EXPECT_EQ(biz::BizResourceManager()->Title(IndustryPath({"12", "1201"})),
            "\\配置夹\\行业\\纺织\\丝绸");

  auto silk = FConfig->GetIndustry(IndustryPath({"12", "1201"}));
  ASSERT_TRUE(silk);
  EXPECT_EQ(silk->OIndustry()->Name, "丝绸");
  EXPECT_EQ(silk->OIndustry()->ParentId, "12");
  EXPECT_FALSE(FConfig->GetIndustry(IndustryPath({"99"})));
  // The item's own path names no industry, so it gives null just like the unknown id 99.
  EXPECT_FALSE(FConfig->GetIndustry(FConfig->ConfigItemPathOfIndustry()));

  // Asks the storage class directly, because the lookups above pass no error pointer and show only
  // the null result.
  auto database = vostra::MakeRef<biz::config::industry::inner::TDatabaseOpertion>();
  Ref<vostra::IError> error;
  EXPECT_FALSE(database->GetIndustry(IndustryPath({"99"}), &error));
  EXPECT_EQ(CodeOf(error), vostra::ecOtherError);
  // Cleared, so that the next code cannot be left over from the previous call.
  error = nullptr;
  EXPECT_FALSE(database->GetIndustryIds(FConfig->ConfigFolderPath(), &error));
  EXPECT_EQ(CodeOf(error), vostra::ecParamError);
}

TEST_F(Industry, AVersionOfAnotherProgramFileIsInvalidUntilTheNextDownload) {
  FServer.On(kAction, FakeReply::Json(kNewTree));
  ASSERT_TRUE(FConfig->DownloadIndustry());
  // Has the form of an MD5 digest but not the value for this program file. The rows are untouched,
  // so the version alone makes the tree invalid.
  SetStoredVersion("0123456789abcdef0123456789abcdef");
  EXPECT_FALSE(FConfig->CheckIndustryValid());
  ASSERT_TRUE(FConfig->DownloadIndustry());
  EXPECT_TRUE(FConfig->CheckIndustryValid());
}

TEST_F(Industry, ASlowListDoesNotHoldTheDatabase) {
  // The latch opens when the handler runs, which proves that the download is waiting for its
  // reply. The promise then holds that reply back until this thread has used the database.
  std::latch asked(1);
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> waitedOut{false};
  // The handler keeps its own hold on the shared state. That it is done with
  // it reaches the test only through the socket, which the thread checker
  // does not see, so the server is stopped (its threads joined) first.
  FServer.OnCall(kAction, [&, released](const orvane::test::FakeRequest&) {
    asked.count_down();
    // Bounded, so that a download that held the lock fails the test instead
    // of hanging it.
    if (released.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
      waitedOut.store(true);
    return FakeReply::Json(kNewTree);
  });
  std::jthread download([&] { EXPECT_TRUE(FConfig->DownloadIndustry()); });
  asked.wait();
  {
    auto worker = biz::TDataManager::Instance()->AppDbWorker();
    // If the download kept the worker locked during its request, this line would block until the
    // handler gives up after ten seconds and sets waitedOut.
    vostra::TDbWorker::TLocker lock(*worker);
    TAppDbWorker::TAccount row;
    // No account has been saved, so there is no row; what matters is that the query runs while the
    // download waits.
    EXPECT_FALSE(worker->GetEntity("1", row));
  }
  release.set_value();
  download.join();
  FServer.Stop();
  EXPECT_FALSE(waitedOut.load());
  EXPECT_TRUE(FConfig->CheckIndustryValid());
}

}  // namespace
