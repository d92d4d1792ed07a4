/*
 * Checks how mail passwords reach the disk and come back. Passwords are saved through the account
 * manager, then the raw files and Info rows show what was written. A second record made with
 * TRcAccountForSqlite::Create shows what can be read back, since the saved record still has the
 * clear texts it was given. Rows or key files are also replaced by hand to see which values are
 * refused.
 */
#include <sys/stat.h>
#include <unistd.h>

#include "framework/util/SecretBox.h"
#include "tests/mail/account/AccountFixture.h"
#include "tests/support/TestEnv.h"

using namespace account_test;
using namespace inquiry;
using orvane::test::ReadFile;
using vostra::Ref;

namespace {

// The two texts differ, so a mix-up of the fields shows, and they are unusual enough to search for
// in raw bytes and logs.
constexpr const char* kPop3Password = "p0p-Secret-31";
constexpr const char* kSmtpPassword = "smtp-Secret-47";

fs::perms PermsOf(const fs::path& aPath) {
  // The mask is 0777, so set-id and sticky bits drop out. A missing file has unknown permissions,
  // which come out as 0777 and not as 0.
  return fs::status(aPath).permissions() & fs::perms::all;
}

class AccountPasswordTest : public AccountTest {
 protected:
  Ref<TRcAccount> SaveWithPasswords(const std::string& aId) {
    auto account = Accounts().CreateNewAccount(aId);
    account->SetPop3Password(kPop3Password);
    account->SetSmtpPassword(kSmtpPassword);
    Accounts().SaveAccount(account.get());
    return account;
  }
  // Everything SQLite wrote for the account: the file and any journal.
  std::string StoredBytes(const std::string& aId) const {
    std::string bytes;
    // Searching Account.db alone could miss a clear text that so far stands only in a journal
    // beside it.
    for (const auto& entry : fs::directory_iterator(DbFile(aId).parent_path()))
      if (entry.is_regular_file()) bytes += ReadFile(entry.path());
    return bytes;
  }
};

}  // namespace

TEST_F(AccountPasswordTest, PasswordsAreStoredProtectedForTheirAccountAndField) {
  CapturedLog log;
  SaveWithPasswords("trader01");

  const std::string bytes = StoredBytes("trader01");
  EXPECT_EQ(bytes.find(kPop3Password), std::string::npos);
  EXPECT_EQ(bytes.find(kSmtpPassword), std::string::npos);
  const std::string pop3 = InfoValue("trader01", "Pop3Password");
  const std::string smtp = InfoValue("trader01", "SmtpPassword");
  EXPECT_TRUE(pop3.starts_with("aesgcm1:")) << pop3;
  EXPECT_TRUE(smtp.starts_with("aesgcm1:")) << smtp;
  EXPECT_EQ(PermsOf(FRoot.KeyFile()), fs::perms::owner_read | fs::perms::owner_write);

  auto loaded = TRcAccountForSqlite::Create("trader01");
  EXPECT_EQ(loaded->Pop3Password(), kPop3Password);
  EXPECT_EQ(loaded->SmtpPassword(), kSmtpPassword);

  // Copied to another account, or to the other field, a value does not read.
  SaveWithPasswords("trader02");
  // In this row only the account differs from the one the value was made for; in the next, both
  // account and field do.
  SetInfo("trader02", "Pop3Password", pop3);
  SetInfo("trader02", "SmtpPassword", pop3);
  auto copied = TRcAccountForSqlite::Create("trader02");
  EXPECT_EQ(copied->Pop3Password(), "");
  EXPECT_EQ(copied->SmtpPassword(), "");

  const std::string text = log.Text();
  // The refusal has to leave a trace in the log, but without either password.
  EXPECT_NE(text.find(vostra::kTextSecretDamaged), std::string::npos) << text;
  EXPECT_EQ(text.find(kPop3Password), std::string::npos);
  EXPECT_EQ(text.find(kSmtpPassword), std::string::npos);
}

TEST_F(AccountPasswordTest, AnOlderClearValueIsReadAndProtectedAtTheNextSave) {
  SaveWithPasswords("trader01");
  // Only this row becomes clear text; the SMTP row stays protected, so one load has to cope with
  // both forms.
  SetInfo("trader01", "Pop3Password", "clear-old-password");
  auto account = TRcAccountForSqlite::Create("trader01");
  EXPECT_EQ(account->Pop3Password(), "clear-old-password");
  EXPECT_EQ(account->SmtpPassword(), kSmtpPassword);

  // No password is set in between: saving the loaded record is enough to convert the row.
  Accounts().SaveAccount(account.get());
  EXPECT_TRUE(InfoValue("trader01", "Pop3Password").starts_with("aesgcm1:"));
  // SQLite can leave the bytes of a replaced row in the free space of a page, where a query no
  // longer shows them, so the raw files are searched.
  EXPECT_EQ(StoredBytes("trader01").find("clear-old-password"), std::string::npos);
  EXPECT_EQ(TRcAccountForSqlite::Create("trader01")->Pop3Password(), "clear-old-password");
}

TEST_F(AccountPasswordTest, ARefusedKeyFileKeepsNoPasswordAndIsLeftAsItIs) {
  const fs::path key = FRoot.KeyFile();
  const struct {
    const char* What;
    std::function<void()> Plant;
    std::function<void()> CheckUntouched;
    bool NeedsRoot;
  } cases[] = {
      {"a directory", [&] { fs::create_directories(key); },
       [&] { EXPECT_TRUE(fs::is_directory(key)); }, false},
      {"readable by others",
       [&] {
         orvane::test::WriteFile(key, std::string(32, 'k'));
         fs::permissions(key, fs::perms::owner_read | fs::perms::owner_write |
                                  fs::perms::group_read | fs::perms::others_read);
       },
       [&] {
         EXPECT_EQ(PermsOf(key), fs::perms::owner_read | fs::perms::owner_write |
                                     fs::perms::group_read | fs::perms::others_read);
       },
       false},
      {"owned by another user",
       [&] {
         orvane::test::WriteFile(key, std::string(32, 'k'));
         // The mode is the same 0600 that a regular key file has, which leaves the owner as the
         // only difference.
         fs::permissions(key, fs::perms::owner_read | fs::perms::owner_write);
         // A failed ASSERT returns from this lambda only; the loop still goes on with the case.
         ASSERT_EQ(::chown(key.c_str(), 65534, 65534), 0);
       },
       [&] {
         struct stat st {};
         ASSERT_EQ(::stat(key.c_str(), &st), 0);
         EXPECT_EQ(st.st_uid, 65534u);
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    // Giving a file to another user takes root, so in an ordinary run this case is passed over
    // without a message.
    if (c.NeedsRoot && ::geteuid() != 0) continue;
    // The case before may have left a directory or a file here, and remove_all clears both.
    fs::remove_all(key);
    fs::create_directories(key.parent_path());
    fs::permissions(key.parent_path(), fs::perms::owner_all);
    c.Plant();
    {
      CapturedLog log;
      SaveWithPasswords("trader01");
      EXPECT_EQ(InfoValue("trader01", "Pop3Password"), "");
      EXPECT_EQ(InfoValue("trader01", "SmtpPassword"), "");
      auto loaded = TRcAccountForSqlite::Create("trader01");
      EXPECT_EQ(loaded->Pop3Password(), "");
      const std::string text = log.Text();
      EXPECT_NE(text.find(vostra::kTextSecretKeyRefused), std::string::npos) << text;
      EXPECT_EQ(text.find(kPop3Password), std::string::npos);
    }
    // Checked only after a save and a load, as either could have replaced or repaired the key
    // file.
    c.CheckUntouched();
    Accounts().DeleteAccount(TRcResId::Create(rtCloudAccount, "trader01").get());
  }
  fs::remove_all(key);
}
