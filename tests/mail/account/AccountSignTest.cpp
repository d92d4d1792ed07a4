/*
 * Checks how an account's signatures are stored: a row in the account's database and a folder
 * under the account's "Sign" folder that holds the mail as AccountSign.eml. The fixture saves
 * "trader01" before each test, because signature calls need an account whose database exists. The
 * tests then address a signature by a path of account id and signature id, and compare what the
 * manager returns with what lies on disk. Saving the signature makes the row and the folder, and
 * only after that can its mail be saved.
 */
#include <fstream>
#include <functional>
#include <sstream>

#include "framework/platform/Paths.h"
#include "inquiry/Texts.h"
#include "inquiry/account/AccountSignForRawMail.h"
#include "inquiry/data/AccountFolder.h"
#include "tests/mail/account/AccountFixture.h"
#include "tests/support/Raised.h"

using namespace account_test;
using namespace inquiry;
using orvane::test::RaisedText;
using vostra::Ref;

namespace {

class AccountSignTest : public AccountTest {
 protected:
  // GetAccount alone writes nothing; the save makes the database. Without it the signature calls
  // below would be refused with kTextAccountDbNotOpen.
  void SetUp() override {
    auto account = Accounts().GetAccount(Id("trader01").get());
    Accounts().SaveAccount(account.get());
  }

  static Ref<TRcResPath> AccountPath() { return Accounts().GetAccountResPath("trader01"); }
  // Builds the path from the ids alone, so it also works for a signature that was never saved or
  // is already deleted.
  static Ref<TRcResPath> SignPath(const TRcAccountSign& aSign) {
    return AccountPath()->Append(aSign.ResId());
  }
  fs::path SignsFolder() const { return FRoot.AccountsFolder() / "trader01" / "Sign"; }

  static Ref<TRcMailRaw> MailOf(const std::string& aBytes) {
    auto mail = TRcAccountSign::CreateEmptyMailRaw();
    std::istringstream in(aBytes);
    mail->RawStreamLoadFromStream(in, 0);
    return mail;
  }
};

// Lines end in CR LF, and the tests compare the stored file with this text byte for byte, so any
// change of line ends on the way to disk or back would show.
const std::string kSignMail =
    "From: a@example.com\r\nSubject: sign\r\n\r\nBest regards,\r\nTrader 01\r\n";

TEST_F(AccountSignTest, ASignatureIsSavedWithItsFolderAndMailThenDeleted) {
  auto sign = Accounts().CreateAccountSign();
  EXPECT_EQ(sign->ResId()->Typ(), rtSigin);
  EXPECT_EQ(sign->ResId()->Id().size(), 32u);
  EXPECT_TRUE(sign->EmlFileName().empty()) << "a new signature has no file yet";
  EXPECT_FALSE(sign->CheckHasSign());
  EXPECT_FALSE(sign->LoadMailRaw());

  sign->SetSignName("Regards");
  Accounts().SaveAccountSign(AccountPath().get(), sign.get());
  // A generated id of 32 characters is used unchanged as the folder name; ids that can't be one
  // are covered further down.
  const fs::path folder = SignsFolder() / sign->ResId()->Id();
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(vostra::platform::PathFromUtf8(sign->EmlFileName()), folder / "AccountSign.eml");
  EXPECT_FALSE(sign->CheckHasSign()) << "the folder alone is no signature";

  sign->SaveMailRaw(MailOf(kSignMail).get());
  EXPECT_TRUE(sign->CheckHasSign());
  EXPECT_EQ(orvane::test::ReadFile(folder / "AccountSign.eml"), kSignMail);

  // Saved again under another name it stays one row.
  sign->SetSignName("Regards, short");
  Accounts().SaveAccountSign(AccountPath().get(), sign.get());
  EXPECT_EQ(Ids(Accounts().GetAccountSignIds(AccountPath().get())),
            std::vector<std::string>{sign->ResId()->Id()});

  // Read back through the manager by path, so name and file name are checked as the account's
  // database gives them.
  auto read = Accounts().GetAccountSign(SignPath(*sign).get());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->ResId()->Id(), sign->ResId()->Id());
  EXPECT_EQ(read->ResId()->Typ(), rtSigin);
  EXPECT_EQ(read->SignName(), "Regards, short");
  EXPECT_EQ(read->EmlFileName(), sign->EmlFileName());
  auto mail = read->LoadMailRaw();
  ASSERT_TRUE(mail);
  EXPECT_EQ(mail->RawStream(), kSignMail);

  // Takes the row, the mail file and the emptied folder, but leaves the "Sign" folder that the
  // account's signatures share.
  Accounts().DeleteAccountSign(SignPath(*sign).get());
  EXPECT_FALSE(Accounts().GetAccountSign(SignPath(*sign).get()));
  EXPECT_TRUE(Ids(Accounts().GetAccountSignIds(AccountPath().get())).empty());
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_TRUE(fs::is_directory(SignsFolder()));
  // The record read earlier is still held, and its mail was loaded once already. Both calls must
  // notice that the file is gone instead of answering from that earlier load.
  EXPECT_FALSE(read->CheckHasSign());
  EXPECT_FALSE(read->LoadMailRaw());
}

// Reading or deleting what isn't there is no error: the read gives nil and the delete returns
// quietly. A path that ends at the account must not be taken as "all its signatures", so the saved
// one has to survive both deletes, row and folder.
TEST_F(AccountSignTest, AMissingSignatureIsNilAndItsDeleteChangesNothing) {
  auto kept = Accounts().CreateAccountSign();
  Accounts().SaveAccountSign(AccountPath().get(), kept.get());
  // Built directly and never saved: the path is well formed, but no row matches it.
  auto missing = TRcAccountSignForRawMail::Create("not-stored");

  EXPECT_FALSE(Accounts().GetAccountSign(SignPath(*missing).get()));
  EXPECT_FALSE(Accounts().GetAccountSign(AccountPath().get())) << "a path without a signature";
  Accounts().DeleteAccountSign(SignPath(*missing).get());
  Accounts().DeleteAccountSign(AccountPath().get());
  EXPECT_EQ(Ids(Accounts().GetAccountSignIds(AccountPath().get())),
            std::vector<std::string>{kept->ResId()->Id()});
  EXPECT_TRUE(fs::is_directory(SignsFolder() / kept->ResId()->Id()));
}

// The delete removes the row and AccountSign.eml, but the folder only when nothing else is left in
// it, so a file that someone put there is not lost.
TEST_F(AccountSignTest, AFileBesideTheSignatureKeepsItsFolder) {
  auto sign = Accounts().CreateAccountSign();
  Accounts().SaveAccountSign(AccountPath().get(), sign.get());
  sign->SaveMailRaw(MailOf(kSignMail).get());
  const fs::path folder = SignsFolder() / sign->ResId()->Id();
  // The temporary stream closes at the end of this statement, so the picture is on disk before the
  // delete runs.
  std::ofstream(folder / "picture.png") << "png";

  Accounts().DeleteAccountSign(SignPath(*sign).get());
  EXPECT_FALSE(Accounts().GetAccountSign(SignPath(*sign).get()));
  EXPECT_FALSE(fs::exists(folder / "AccountSign.eml"));
  EXPECT_TRUE(fs::exists(folder / "picture.png"));
}

// The id is kept unchanged in the row while the folder gets the name that AccountFolderName makes
// of it. So a lookup by the raw id still finds the signature, and its files stay directly under
// "Sign".
TEST_F(AccountSignTest, AnUnsafeSignatureIdNamesAFolderInsideTheSignatures) {
  for (const std::string id : {"../../escaped", "a/b", "..", "C:\\x"}) {
    auto sign = TRcAccountSignForRawMail::Create(id);
    Accounts().SaveAccountSign(AccountPath().get(), sign.get());
    const fs::path folder = SignsFolder() / AccountFolderName(id);
    // With the raw id "a/b" the parent would be "Sign/a", not "Sign", and this would fail.
    EXPECT_EQ(folder.parent_path(), SignsFolder()) << id;
    EXPECT_TRUE(fs::is_directory(folder)) << id;
    sign->SaveMailRaw(MailOf(kSignMail).get());
    EXPECT_TRUE(fs::exists(folder / "AccountSign.eml")) << id;

    auto read = Accounts().GetAccountSign(SignPath(*sign).get());
    ASSERT_TRUE(read) << id;
    EXPECT_EQ(read->ResId()->Id(), id);
    EXPECT_EQ(read->EmlFileName(), sign->EmlFileName()) << id;

    Accounts().DeleteAccountSign(SignPath(*sign).get());
    EXPECT_FALSE(fs::exists(folder)) << id;
  }
  // From "trader01/Sign", the raw id "../../escaped" would land in the accounts folder; one level
  // less would land in "trader01". Neither place may have got a folder.
  EXPECT_FALSE(fs::exists(FRoot.AccountsFolder() / "escaped"));
  EXPECT_FALSE(fs::exists(FRoot.AccountsFolder() / "trader01" / "escaped"));
  // Each round deleted its own signature, so an entry left here would be a folder made under a
  // name that the delete didn't find.
  EXPECT_EQ(std::distance(fs::directory_iterator(SignsFolder()), fs::directory_iterator()), 0);
}

TEST_F(AccountSignTest, SignatureMisuseIsRefusedWithItsText) {
  // Never saved successfully in this test, so it has no file name; the last case below depends on
  // that.
  auto sign = Accounts().CreateAccountSign();
  const auto unsaved = Accounts().GetAccountResPath("trader02");
  const auto unsavedSign = unsaved->Append(sign->ResId());
  // Holds an id, but its first one is of the signature type and not of the account type, which
  // gives another text than an empty or nil path.
  const auto notAccount = TRcResPath::Create({TRcResId::Create(rtSigin, "x")});
  const auto empty = TRcResPath::Create({});
  const struct {
    const char* What;
    std::function<void()> Call;
    const char* Text;
  } cases[] = {
      {"save to an unsaved account", [&] { Accounts().SaveAccountSign(unsaved.get(), sign.get()); },
       kTextAccountDbNotOpen},
      {"read of an unsaved account", [&] { Accounts().GetAccountSign(unsavedSign.get()); },
       kTextAccountDbNotOpen},
      {"ids of an unsaved account", [&] { Accounts().GetAccountSignIds(unsaved.get()); },
       kTextAccountDbNotOpen},
      {"delete of an unsaved account", [&] { Accounts().DeleteAccountSign(unsavedSign.get()); },
       kTextAccountDbNotOpen},
      {"save nil", [&] { Accounts().SaveAccountSign(AccountPath().get(), nullptr); },
       kTextAccountSignNil},
      {"nil path", [&] { Accounts().GetAccountSign(nullptr); }, kTextAccountPathFirstIdNil},
      {"empty path", [&] { Accounts().GetAccountSignIds(empty.get()); },
       kTextAccountPathFirstIdNil},
      {"path of no account", [&] { Accounts().DeleteAccountSign(notAccount.get()); },
       kTextAccountPathFirstIdNotAccount},
      {"save nil mail", [&] { sign->SaveMailRaw(nullptr); }, kTextAccountSignMailRawNil},
      {"save mail without a file", [&] { sign->SaveMailRaw(MailOf(kSignMail).get()); },
       kTextAccountSignNoFile},
  };
  for (const auto& c : cases) EXPECT_EQ(RaisedText(c.Call), c.Text) << c.What;
  // A refused call must leave nothing behind: none of the calls on "trader02" may have made its
  // database.
  EXPECT_FALSE(fs::exists(DbFile("trader02")));
}

}  // namespace
