/*
 * Runs three writers at once against one account and then counts what reached the database. Each
 * thread works on its own kind of record, and two of them also read back what they just wrote.
 * Failures are kept per thread and raised again in the main thread after all have been joined, and
 * only then are the totals checked through a separate connection.
 */
#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <thread>

#include "framework/platform/Paths.h"
#include "inquiry/data/SQLiteDatabase.h"
#include "inquiry/inquiry/CloudMailSqliteDb.h"
#include "inquiry/inquiry/InquirySqliteDb.h"
#include "inquiry/inquiry/MailSqliteDb.h"
#include "inquiry/mail/MailComplex.h"
#include "inquiry/mail/TempFileManager.h"
#include "tests/mail/inquirystore/StoreFixture.h"
#include "tests/support/TestEnv.h"

using namespace store_test;
using namespace inquiry;

namespace {

constexpr int kRecords = 150;
constexpr int kMails = 30;

// A small stored mail: a header, an HTML body and one attachment.
Ref<TRcMailComplex> NewMail(int aNumber) {
  auto mail = TRcMailComplex::Create();
  mail->BuildEmptyWithRawNoVaild();
  mail->MessageHeader().Subject = "mail " + std::to_string(aNumber);
  mail->HtmlBody()->WriteHtmlContent("<p>" + std::to_string(aNumber) + "</p>");
  const std::string file = TempFileManager()->MakeTempFileName("offer.txt", true);
  orvane::test::WriteFile(vostra::platform::PathFromUtf8(file), std::string(1000, 'x'));
  mail->AttachmentFileList()->Add(
      TRcMailComplexAttachmentFile::Create(file, "offer.txt", false).get());
  return mail;
}

// The main thread and the mail thread work on one account's one connection:
// each store operation, its transaction included, must run whole before
// another thread's next statement, so no "within a transaction" error occurs
// and nothing any thread wrote is lost. One thread writes inquiries and their
// flags, one cloud mails, one the parts of stored mails.
TEST_F(StoreTest, ThreadsSharingOneAccountLoseNothing) {
  auto account = AccountPath();
  {
    // What is measured here is the lock, not the disk: commits need not wait for it.
    auto stored = Stored(Accounts().GetAccount(account.get()));
    TAccountDbLocker locker(*stored);
    stored->GetDb()->ExecSQL("pragma synchronous = off");
  }
  // An exception that leaves a thread's function ends the whole process, so each thread stores its
  // own here. Each pointer is written by one thread and read only after the joins, so it needs no
  // lock.
  std::exception_ptr inquiryFailure, mailFailure;

  std::jthread inquiries([&] {
    try {
      for (int i = 0; i < kRecords; ++i) {
        auto inquiry = TSqliteDbInquiry::CreateEmptyInquiry();
        const std::string id = "Q" + std::to_string(i);
        inquiry->SetResId(TRcResId::Create(rtInquiry, id).get());
        inquiry->SetPlatformType("Shopa");
        inquiry->SetBuyer("li");
        TSqliteDbInquiry::Save(account.get(), inquiry.get());
        auto path = account->Append(inquiry->ResId());
        TSqliteDbInquiry::SaveSendReceiveState(path.get(), 1);
        // Ids 0, 3, 6 up to 147 are marked as deleted, 50 of 150. Their state was set before, so
        // they still count among the rows with state 1.
        if (i % 3 == 0) TSqliteDbInquiry::Delete(account.get(), id);
      }
    } catch (...) {
      inquiryFailure = std::current_exception();
    }
  });
  std::jthread mails([&] {
    try {
      for (int i = 0; i < kRecords; ++i) {
        auto mail = TSqliteDbCloudMail::CreateEmptyCloudMail();
        const std::string id = "M" + std::to_string(i);
        mail->SetResId(TRcResId::Create(rtCloudMail, id).get());
        mail->SetPlatformId("Shopa");
        mail->SetContactEmail("li@example.com");
        mail->SetSubject("mail " + id);
        TSqliteDbCloudMail::Save(account.get(), mail.get());
        auto loaded = TSqliteDbCloudMail::Load(account.get(), id);
        // Reading back at once catches a lost or mixed-up record at the step where it happens, not
        // just as a wrong total at the end.
        if (!loaded || loaded->Subject() != "mail " + id) throw std::runtime_error("lost " + id);
        // Reads the table that the other thread is writing. The result is not checked because its
        // length depends on how far that thread has got.
        TSqliteDbInquiry::GetInquiryIdlist(PlatformPath("Shopa").get(), "li", "");
      }
    } catch (...) {
      mailFailure = std::current_exception();
    }
  });
  std::exception_ptr partFailure;
  std::jthread parts([&] {
    try {
      auto stored = Stored(Accounts().GetAccount(account.get()));
      auto fetchDb = stored->FetchDb();
      const fs::path folder = TRcAccountForSqlite::PathByResId(stored->ResId()) / "Mails";
      fs::create_directories(folder);
      for (int i = 0; i < kMails; ++i) {
        const std::string id = "P" + std::to_string(i);
        TSqliteDbMail::SaveMailComplex(fetchDb.get(), folder, id, NewMail(i).get());
        auto loaded = TSqliteDbMail::LoadMailComplex(fetchDb.get(), folder, id);
        // One attachment went in with each mail, so any other count means that parts were lost or
        // doubled.
        if (!loaded || loaded->AttachmentFileList()->GetCount() != 1)
          throw std::runtime_error("lost the parts of " + id);
      }
    } catch (...) {
      partFailure = std::current_exception();
    }
  });
  // All three joins come before any rethrow, so no thread is still working when an error ends the
  // test.
  inquiries.join();
  mails.join();
  parts.join();
  if (inquiryFailure) std::rethrow_exception(inquiryFailure);
  if (mailFailure) std::rethrow_exception(mailFailure);
  if (partFailure) std::rethrow_exception(partFailure);

  auto db = OpenDb();
  // Every inquiry must have state 1, the deleted ones included, so a lost state change shows up
  // here.
  EXPECT_EQ(db->GetTableValue("select count(*) from [CloudInquiry] where [State] = 1"), kRecords);
  EXPECT_EQ(db->GetTableValue("select count(*) from [CloudInquiry] where [DeleteFlag] = 1"),
            (kRecords + 2) / 3);
  EXPECT_EQ(db->GetTableValue("select count(*) from [CloudMail]"), kRecords);
  EXPECT_EQ(db->GetTableValue("select count(*) from [MailComplex]"), kMails);
  // The list leaves out deleted rows: (150 + 2) / 3 is 50 in integer division, the count of
  // multiples of 3 below 150, which leaves 100.
  EXPECT_EQ(TSqliteDbInquiry::GetInquiryIdlist(PlatformPath("Shopa").get(), "li", "")->GetCount(),
            kRecords - (kRecords + 2) / 3);
}

}  // namespace
