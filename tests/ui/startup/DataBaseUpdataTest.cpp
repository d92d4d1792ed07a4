/*
 * Checks when TUi::DataBaseUpdata upgrades the account databases, when it reports failure, and
 * when it skips the work. The tests lay out accounts below a MailRoot, run the upgrade, and judge
 * it by its result, the captured log and a marker file in the data folder. The marker appears
 * after a successful upgrade of a present account, and from then on the databases are left
 * unopened.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "inquiry/Texts.h"
#include "inquiry/account/AccountDirectory.h"
#include "inquiry/data/AccountFolder.h"
#include "inquiry/data/SQLiteDatabase.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/TestEnv.h"
#include "tests/support/mail/MailRoot.h"
#include "ui/Ui.h"

namespace ui {
namespace {

namespace fs = std::filesystem;
using orvane::test::WriteFile;

class DataBaseUpdata : public ::testing::Test {
 protected:
  fs::path AccountDb(const std::string& aId) const {
    return FRoot.AccountsFolder() / inquiry::AccountFolderName(aId) / "Account.db";
  }
  fs::path Marker() const { return FRoot.DataFolder() / "1.0.4"; }

  orvane::test::CapturedLog FLog;
  orvane::test::MailRoot FRoot;
};

TEST_F(DataBaseUpdata, NoPresentAccountIsDoneAndRunsAgainLater) {
  EXPECT_TRUE(TUi::DataBaseUpdata());
  inquiry::TAccountDirectory::Add(FRoot.AccountsFolder(), "gone");
  // Added and then removed, the account is no longer present, so the run succeeds without leaving
  // a marker.
  inquiry::TAccountDirectory::Remove(FRoot.AccountsFolder(), "gone");
  EXPECT_TRUE(TUi::DataBaseUpdata());
  EXPECT_FALSE(fs::exists(Marker()));
}

TEST_F(DataBaseUpdata, AnAccountDatabaseThatIsNoDatabaseFailsWithAnErrorLine) {
  inquiry::TAccountDirectory::Add(FRoot.AccountsFolder(), "acc");
  // SQLite files begin with a fixed header; 4096 times 'x' lacks it, so the file cannot be read as
  // a database.
  WriteFile(AccountDb("acc"), std::string(4096, 'x'));

  EXPECT_FALSE(TUi::DataBaseUpdata());
  const std::string log = FLog.Text();
  EXPECT_NE(log.find(std::string("account database upgrade failed: Exception: ") +
                     inquiry::kTextCreateTableError),
            std::string::npos)
      << log;
  EXPECT_FALSE(fs::exists(Marker()));
}

TEST_F(DataBaseUpdata, AfterASuccessTheMarkerSkipsEverything) {
  inquiry::TAccountDirectory::Add(FRoot.AccountsFolder(), "acc");
  // SQLite creates a missing file but not its folder, so the folder has to come first.
  fs::create_directories(AccountDb("acc").parent_path());
  { inquiry::TSQLiteDatabase empty(AccountDb("acc")); }

  ASSERT_TRUE(TUi::DataBaseUpdata());
  EXPECT_TRUE(fs::exists(Marker()));
  {
    inquiry::TSQLiteDatabase db(AccountDb("acc"));
    EXPECT_TRUE(db.TableExists("CloudInquiry"));
  }

  // Nothing is opened again: a database spoilt since would fail.
  WriteFile(AccountDb("acc"), std::string(4096, 'x'));
  // True here proves the skip, since the same content made the upgrade fail in the test before.
  EXPECT_TRUE(TUi::DataBaseUpdata());
}

}  // namespace
}  // namespace ui
