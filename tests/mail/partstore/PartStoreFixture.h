#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "framework/core/Ref.h"
#include "framework/platform/Paths.h"
#include "inquiry/account/AccountManager.h"
#include "inquiry/data/SQLiteDatabase.h"
#include "inquiry/data/SQLiteUniTable.h"
#include "inquiry/inquiry/MailPartFiles.h"
#include "inquiry/inquiry/MailSqliteDb.h"
#include "inquiry/mail/MailComplex.h"
#include "inquiry/mail/TempFileManager.h"
#include "tests/support/TestEnv.h"
#include "tests/support/mail/MailRoot.h"

namespace partstore_test {

namespace fs = std::filesystem;
using inquiry::TSqliteDbMail;

// One saved account of the engine's sandbox (which has the run's temporary
// files) and its Mails folder.
class PartStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto account = inquiry::AccountManager()->CreateNewAccount("trader01");
    inquiry::AccountManager()->SaveAccount(account.get());
    FAccount = dynamic_cast<inquiry::TRcAccountForSqlite*>(account.get());
    ASSERT_TRUE(FAccount);
    FFetchDb = FAccount->FetchDb();
    FMails = inquiry::TRcAccountForSqlite::PathByResId(FAccount->ResId()) / "Mails";
  }
  void TearDown() override {
    FFetchDb = nullptr;
    FAccount = nullptr;
  }

  static fs::path PathOf(const std::string& aUtf8) { return vostra::platform::PathFromUtf8(aUtf8); }
  static std::string Read(const std::string& aUtf8) {
    return orvane::test::ReadFile(PathOf(aUtf8));
  }
  static bool Exists(const std::string& aUtf8) { return fs::exists(PathOf(aUtf8)); }

  // A file of the run's temporary folder with that name and content.
  static std::string TempFile(const std::string& aName, const std::string& aContent) {
    std::string name = inquiry::TempFileManager()->MakeTempFileName(aName, true);
    orvane::test::WriteFile(PathOf(name), aContent);
    return name;
  }
  // Bytes that deflate well, different for each seed.
  static std::string Bytes(std::size_t aSize, int aSeed = 0) {
    std::string bytes(aSize, '\0');
    for (std::size_t i = 0; i < aSize; ++i)
      bytes[i] = static_cast<char>('a' + (i / 64 + aSeed) % 26);
    return bytes;
  }

  // A reply as the editor leaves it: a header and an HTML body.
  static vostra::Ref<inquiry::TRcMailComplex> NewMail(const std::string& aSubject,
                                                      const std::string& aHtml) {
    auto mail = inquiry::TRcMailComplex::Create();
    mail->BuildEmptyWithRawNoVaild();
    mail->MessageHeader().Subject = aSubject;
    mail->MessageHeader().From = {{"销售部", "sales@example.com"}};
    mail->MessageHeader().To = {{"Buyer", "buyer@example.org"}};
    mail->HtmlBody()->WriteHtmlContent(aHtml);
    return mail;
  }
  static void AddAttachment(inquiry::TRcMailComplex& aMail, const std::string& aName,
                            const std::string& aContent, bool aNeedTranslate = false) {
    aMail.AttachmentFileList()->Add(inquiry::TRcMailComplexAttachmentFile::Create(
                                        TempFile(aName, aContent), aName, aNeedTranslate)
                                        .get());
  }
  static void AddPicture(inquiry::TRcMailComplex& aMail, const std::string& aName,
                         const std::string& aContentId, const std::string& aContent) {
    aMail.HtmlFileList()->Add(
        inquiry::TRcMailComplexHtmlFile::Create(TempFile(aName, aContent), aContentId, aName)
            .get());
  }

  bool Save(const std::string& aId, inquiry::TRcMailComplex* aMail) {
    return TSqliteDbMail::SaveMailComplex(FFetchDb.get(), FMails, aId, aMail);
  }
  vostra::Ref<inquiry::TRcMailComplex> Load(const std::string& aId) {
    return TSqliteDbMail::LoadMailComplex(FFetchDb.get(), FMails, aId);
  }

  std::int64_t Count(const std::string& aSql) { return FFetchDb->Db()->GetTableValue(aSql); }
  // The ids of the rows a query gives, in its order.
  std::vector<std::string> Ids(const std::string& aSql) {
    std::vector<std::string> ids;
    for (auto rows = FFetchDb->Db()->GetUniTable(aSql); !rows->Eof(); rows->Next())
      ids.push_back(rows->FieldAsString(0));
    return ids;
  }
  // The part ids of a stored mail's parts of one type, by sort number.
  std::vector<std::string> PartIds(const std::string& aId, int aType) {
    std::vector<std::string> ids;
    auto rows = FFetchDb->Db()->GetUniTable(
        "select [Id] from [MailComplexFile] where [ComplexId] = ? and [Type] = ? "
        "order by [SortNumber]",
        [&](inquiry::TSQLiteUniTable& aTable) {
          aTable.BindStr(1, aId);
          aTable.BindInteger(2, aType);
        });
    for (; !rows->Eof(); rows->Next()) ids.push_back(rows->FieldAsString(0));
    return ids;
  }
  // What the Mails folder holds.
  std::set<std::string> MailsFiles() const {
    std::set<std::string> names;
    if (fs::exists(FMails))
      for (const auto& entry : fs::directory_iterator(FMails))
        names.insert(entry.path().filename().string());
    return names;
  }
  // The names the live rows call for, each with the extension it has on the disk.
  std::set<std::string> LivePartFiles() {
    std::set<std::string> names;
    for (const std::string& id : Ids("select [Id] from [MailComplexFile] where [Valid] = 1"))
      names.insert(fs::exists(inquiry::ZipPartFile(FMails, id)) ? id + ".mcfz" : id + ".mcf");
    return names;
  }

  orvane::test::MailRoot FRoot;
  vostra::Ref<inquiry::TRcAccountForSqlite> FAccount;
  vostra::Ref<inquiry::TRcSimpleFetchDb> FFetchDb;
  fs::path FMails;
};

}  // namespace partstore_test
