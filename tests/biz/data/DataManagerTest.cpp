/*
 * Checks how the data manager starts and stops: it opens the application database, making or
 * upgrading it when needed, and then a read-only library of profiles if one is found. Tests
 * prepare files in temporary folders, run Init and look at the text of the refusal, the open
 * objects and the files themselves. The manager is a singleton that outlives a test, so the order
 * Build, Init, Uninit, Release has to be kept and is completed in TearDown. Several tests run Init
 * and Uninit repeatedly on one instance to go through different files.
 */
#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "biz/dal/DataManager.h"
#include "framework/platform/Paths.h"
#include "tests/support/Raised.h"
#include "tests/support/biz/BizRoot.h"

namespace {

using biz::TAppDbWorker;
using biz::TAppProfilesDb;
using biz::TDataManager;
using orvane::test::BizRoot;
using orvane::test::RaisedText;
using orvane::test::ReadFile;
using orvane::test::ScopedEnv;
using orvane::test::WriteFile;
namespace fs = std::filesystem;

std::vector<std::string> Tables(SQLite::Database& aDb) {
  std::vector<std::string> names;
  SQLite::Statement query(aDb, "select name from sqlite_master where type = 'table' order by name");
  while (query.executeStep()) names.push_back(query.getColumn(0).getString());
  return names;
}

// Reads the version over a connection of its own, so it sees what is stored in the file and not
// what the manager believes.
int UserVersion(const fs::path& aFile) {
  SQLite::Database db(aFile.string(), SQLite::OPEN_READONLY);
  return db.execAndGet("PRAGMA user_version").getInt();
}

// A profiles library of user version aVersion, made as the makers' tool
// would (the worker's own tables), optionally with ProductRule as a view.
void MakeLibrary(const fs::path& aFile, int aVersion, bool aProductRuleAsView = false) {
  // SQLite creates a missing file but not a missing folder, and the data folder does not exist
  // before the first start.
  fs::create_directories(aFile.parent_path());
  {
    // Opening the worker for writing creates its tables. It is closed again before the second
    // connection below changes the file.
    auto db = vostra::MakeRef<TAppProfilesDb>(aFile.string(), false);
    db->Open();
    db->Close();
  }
  SQLite::Database db(aFile.string(), SQLite::OPEN_READWRITE);
  db.exec("insert into [RealPlatform] ([Id], [Order], [Name], [Url]) values ('1', 1, 'kind', 'u')");
  if (aProductRuleAsView) {
    // Tables and views share their names in SQLite, so the table has to go before a view can take
    // its name.
    db.exec("drop table [ProductRule]");
    db.exec("create view [ProductRule] as select 1 as [Id]");
  }
  db.exec("PRAGMA user_version = " + std::to_string(aVersion));
}

class DataManagerTest : public ::testing::Test {
 protected:
  // The root is not started here, so that each test can prepare its files before it calls Init.
  BizRoot FRoot{std::nullopt, false};

  // Uninit raises an error when there is no application database, so it is called only if a worker
  // is left open. Release follows in either case, so the next test builds a new manager.
  void TearDown() override {
    auto& factory = TDataManager::SingletonFactory();
    if (factory.IsBuilt()) {
      if (factory.Instance()->AppDbWorker()) factory.Uninit();
      factory.Release();
    }
  }

  // Builds the data manager and runs its Init: the refusal's text, or "".
  std::string Init() {
    // The manager is built on the first call only; later calls in the same test start the same
    // instance again.
    auto& factory = TDataManager::SingletonFactory();
    if (!factory.IsBuilt()) factory.Build();
    std::string text = RaisedText([&] { factory.Init(); });
    return text == "(nothing raised)" ? std::string() : text;
  }
  TDataManager* Data() { return TDataManager::Instance(); }
  fs::path AppDb() const { return FRoot.DataFolder() / "AppData.db3"; }
  // Call it only after a start that succeeded: a refused one leaves AppProfilesLibrary null.
  std::string Library() { return Data()->AppProfilesLibrary()->LibraryFileName(); }
};

TEST_F(DataManagerTest, FirstStartMakesThePrivateDataFolderAndTheApplicationDatabase) {
  ASSERT_FALSE(fs::exists(FRoot.DataFolder()));
  ASSERT_EQ(Init(), "");
  ASSERT_TRUE(Data()->AppDbWorker());
  EXPECT_TRUE(Data()->AppDbWorker()->IsOpen());
  // The mask leaves out special bits such as the sticky bit, so only the access rights are
  // compared.
  EXPECT_EQ(fs::status(FRoot.DataFolder()).permissions() & fs::perms::all, fs::perms::owner_all);
  // It holds the login token: for the user alone.
  EXPECT_EQ(fs::status(AppDb()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  // Closes the database first, so that the file is read in its finished state.
  TDataManager::SingletonFactory().Uninit();
  SQLite::Database db(AppDb().string(), SQLite::OPEN_READONLY);
  EXPECT_EQ(Tables(db), (std::vector<std::string>{"Account", "Dict", "Industry"}));
  EXPECT_EQ(UserVersion(AppDb()), 4);
  EXPECT_FALSE(Data()->AppDbWorker());
}

TEST_F(DataManagerTest, VersionTwoIsUpgradedKeepingItsRowsAndANewerOneIsRefusedUntouched) {
  fs::create_directories(FRoot.DataFolder());
  {
    SQLite::Database db(AppDb().string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    // The old layout: Account has no RealId column and there is no Dict table, so the upgrade has
    // to add both and keep the rows.
    db.exec("create table [Account] ([Id] text primary key, [Name] nvarchar, [Password] nvarchar)");
    db.exec("insert into [Account] values ('1', 'demo', 'old token')");
    db.exec("create table [Industry] ([Id] text primary key, [Name] nvarchar)");
    db.exec("insert into [Industry] values ('12', 'Textiles')");
    db.exec("PRAGMA user_version = 2");
  }
  // Readable for everyone on purpose, to check that Init also narrows the rights of a file that
  // already exists.
  fs::permissions(AppDb(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                               fs::perms::others_read);
  ASSERT_EQ(Init(), "");
  {
    auto worker = Data()->AppDbWorker();
    TAppDbWorker::TAccount account;
    ASSERT_TRUE(worker->GetEntity("1", account));
    EXPECT_EQ(account.Name, "demo");
    EXPECT_EQ(account.Password, "old token");
    // The added column is empty for rows from before the upgrade.
    EXPECT_EQ(account.RealId, "");
    TAppDbWorker::TIndustry industry;
    ASSERT_TRUE(worker->GetEntity("12", industry));
    EXPECT_EQ(industry.Name, "Textiles");
    EXPECT_EQ(worker->CountOfEntity<TAppDbWorker::TDict>(), 0);
  }
  EXPECT_EQ(fs::status(AppDb()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  TDataManager::SingletonFactory().Uninit();
  EXPECT_EQ(UserVersion(AppDb()), 4);

  {
    SQLite::Database db(AppDb().string(), SQLite::OPEN_READWRITE);
    // One above the version this program writes, which is the smallest step that has to be
    // refused.
    db.exec("PRAGMA user_version = 5");
  }
  // The bytes are compared, so the version must be checked before anything is written to the file.
  const std::string before = ReadFile(AppDb());
  EXPECT_EQ(Init(), "不能由 5 降级数据库到 4 ! ");
  EXPECT_FALSE(Data()->AppDbWorker());
  EXPECT_EQ(ReadFile(AppDb()), before);
}

TEST_F(DataManagerTest, TheDataFoldersLibraryWinsThenTheProgramFolders) {
  const fs::path data = FRoot.DataFolder() / "AppProfilesLibrary.Prof";
  const fs::path program = FRoot.ProgramFolder() / "AppProfilesLibrary.Prof";

  ASSERT_EQ(Init(), "");  // neither: closed, no error
  EXPECT_FALSE(Data()->AppProfilesLibrary()->IsOpen());
  EXPECT_EQ(Library(), "");
  TDataManager::SingletonFactory().Uninit();

  // The library beside the program stays in place for the rest of the test, so the next start has
  // two to choose from and the data folder's must win.
  MakeLibrary(program, 22);
  ASSERT_EQ(Init(), "");
  EXPECT_EQ(Library(), vostra::platform::PathToUtf8(program));
  TDataManager::SingletonFactory().Uninit();

  MakeLibrary(data, 23);
  ASSERT_EQ(Init(), "");
  EXPECT_EQ(Library(), vostra::platform::PathToUtf8(data));
  // Reads the row MakeLibrary put in, which shows that the library can be queried and not only
  // opened.
  TAppProfilesDb::TRealPlatform kind;
  auto db = Data()->AppProfilesLibrary()->Db();
  ASSERT_TRUE(db->GetEntity("1", kind));
  EXPECT_EQ(kind.Name, "kind");
  EXPECT_TRUE(db->ReadOnly());
  TDataManager::SingletonFactory().Uninit();
}

TEST_F(DataManagerTest, LibrariesAreOpenedReadOnlyAndOnlyWhenTheyAreRealLibraries) {
  const fs::path file = FRoot.DataFolder() / "AppProfilesLibrary.Prof";
  struct Case {
    const char* What;
    std::function<void()> Make;
    bool Opens;
  };
  // Versions 22 and 23 open and 21 does not. The right version alone is not enough: the last case
  // has version 22 but is refused because ProductRule is a view and not a table.
  const Case cases[] = {
      {"version 22", [&] { MakeLibrary(file, 22); }, true},
      {"version 23", [&] { MakeLibrary(file, 23); }, true},
      {"version 21", [&] { MakeLibrary(file, 21); }, false},
      {"no database", [&] { WriteFile(file, "this is no SQLite file at all, only text"); }, false},
      {"ProductRule as a view", [&] { MakeLibrary(file, 22, true); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    // Removes the previous case's file, which MakeLibrary would otherwise open and add to. A
    // missing file is no error here, so the first round passes.
    fs::remove(file);
    c.Make();
    const std::string before = ReadFile(file);
    const std::string refusal = Init();
    if (c.Opens) {
      EXPECT_EQ(refusal, "");
      EXPECT_TRUE(Data()->AppProfilesLibrary()->IsOpen());
      // Needed only after a successful start; a refused one has already closed everything, and
      // Uninit would raise an error.
      TDataManager::SingletonFactory().Uninit();
    } else {
      EXPECT_EQ(refusal, "不支持或无效的产品规则库！");
      // A failing start leaves nothing open.
      EXPECT_FALSE(Data()->AppDbWorker());
      EXPECT_EQ(Data()->AppProfilesLibrary(), nullptr);
    }
    // Neither opening nor refusing a library may change a byte of it.
    EXPECT_EQ(ReadFile(file), before);
  }
}

TEST_F(DataManagerTest, TheLibraryHolderRefusesAnEmptyName) {
  // The holder is used on its own, without a data manager.
  biz::TAppProfilesLibrary library;
  EXPECT_EQ(RaisedText([&] { library.OpenLibrary("", true); }), "无效的库文件名！");
  EXPECT_FALSE(library.IsOpen());
}

TEST_F(DataManagerTest, UninitWithoutInitIsRefused) {
  // Built but never initialised, so there is no application database to close.
  TDataManager::SingletonFactory().Build();
  EXPECT_EQ(RaisedText([] { TDataManager::SingletonFactory().Uninit(); }), "应用数据库没有创建！");
}

TEST_F(DataManagerTest, TheTemporaryFolderIsEmptyWhenItIsMissing) {
  EXPECT_EQ(TDataManager::TempDirectory(), FRoot.TempHome());
  // Points TMPDIR at a folder that was never made. The result is then an empty path, not the
  // missing folder and not an error, so callers have to check for it.
  ScopedEnv missing("TMPDIR", (FRoot.Home() / "gone").string());
  EXPECT_EQ(TDataManager::TempDirectory(), fs::path());
}

}  // namespace
