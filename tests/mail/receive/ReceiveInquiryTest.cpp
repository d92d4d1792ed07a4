/*
 * Drives the job that receives inquiries against a local fake server and a test data folder. In
 * list mode the job posts the login to the message list and stores the elements as inquiry
 * records; in mail mode it follows the links of one stored record and saves the mails they lead
 * to. Run calls the job directly and reports to FObservable and FRecorder, while two tests start
 * it through ServerDriver, register a recorder of their own there and wait for ProcessEnd before
 * reading it. Results are read back through InquiryManager, the recorded lines, the server's
 * requests and the captured log.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/Clock.h"
#include "framework/core/Text.h"
#include "framework/log/Log.h"
#include "framework/util/SafeSprintf.h"
#include "inquiry/Texts.h"
#include "inquiry/account/AccountForSqlite.h"
#include "inquiry/account/AccountManager.h"
#include "inquiry/config/ConfigManager.h"
#include "inquiry/config/LanguageManager.h"
#include "inquiry/data/SQLiteDatabase.h"
#include "inquiry/inquiry/InquiryManager.h"
#include "inquiry/mail/MailComplex.h"
#include "inquiry/observer/MailSendReceiveObservable.h"
#include "inquiry/observer/RecevieCallBack.h"
#include "inquiry/server/ReceiveMessageFromCloudRunable.h"
#include "inquiry/server/ServerDriver.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/FakeLineServer.h"
#include "tests/support/TestEnv.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/biz/LoginAccount.h"
#include "tests/support/mail/MailRoot.h"
#include "tests/support/mail/SendReceiveRecorder.h"

using namespace inquiry;
using orvane::test::FakeHttpServer;
using orvane::test::FakeReply;
using orvane::test::FakeRequest;
using orvane::test::MailRoot;
using orvane::test::SendReceiveRecorder;
using vostra::Ref;
using TReceiveType = TRcReceiveMessageFromCloudRunable::TReceiveType;
using Strings = std::vector<std::string>;
namespace fs = std::filesystem;

namespace {

constexpr const char* kList = "/desktopMessage!getMessageList.action";
// Saved with the login; comes back as the request's userId and as the user id of a stored inquiry.
constexpr const char* kRealId = "U-7";
// Sent as the pwd field, and searched for in the captured log, where it must not appear.
constexpr const char* kToken = "2A1B2C3D4E5F";

constexpr const char* kMail =
    "From: bob@example.com\r\nTo: trader@example.com\r\nSubject: Hello\r\nMIME-Version: 1.0\r\n"
    "Content-Type: text/html; charset=utf-8\r\n\r\n<html><body><p>Hi</p></body></html>\r\n";
// Differs from kMail in its encoded subject, so reading it back as 你好 shows both which mail was
// stored and that the header was decoded.
constexpr const char* kTranslatedMail =
    "From: bob@example.com\r\nTo: trader@example.com\r\nSubject: =?UTF-8?B?5L2g5aW9?=\r\n"
    "MIME-Version: 1.0\r\nContent-Type: text/html; charset=utf-8\r\n\r\n"
    "<html><body><p>Translated</p></body></html>\r\n";

// Waits for a condition that another thread makes true; false after 20 s.
bool WaitUntil(const std::function<bool()>& aCondition) {
  return orvane::test::WaitUntil(aCondition, std::chrono::seconds(20));
}

std::string Text(int aId) { return LanguageManager()->LanguageId(aId); }
std::string ErrorWord() { return LanguageManager()->Error(); }

using orvane::test::CapturedLog;

// Counts the inquiry observers' events.
class InquiryEvents : public vostra::TArcObject, public virtual IInquiryObserver {
 public:
  void OnContentChanged(TRcResPath* aResPath) override { Add("content " + aResPath->ToString()); }
  void OnReadedFlagChanged(TRcResPath*) override {}
  void OnChanged(TRcResPath* aResPath) override { Add("changed " + aResPath->ToString()); }
  void OnNotReadedNewReceiveInquiryListChanged() override {}
  Strings Events() const {
    // Returns a copy made under the lock, since Add may be called from a job's thread while the
    // test reads.
    std::lock_guard guard(FLock);
    return FEvents;
  }

 private:
  void Add(std::string aEvent) {
    std::lock_guard guard(FLock);
    FEvents.push_back(std::move(aEvent));
  }
  mutable std::mutex FLock;
  Strings FEvents;
};

class ReceiveInquiryTest : public ::testing::Test {
 protected:
  ReceiveInquiryTest()
      : FRoot({.ServiceUrl = FFake.BaseUrl() + "/",
               .Business =
                   orvane::test::BizRoot::Servers{FFake.BaseUrl() + "/", FFake.BaseUrl() + "/", ""},
               .StartBusiness = true}) {
    // This is the login the list request needs. The local account trader01 set up next is where
    // the inquiries are stored, and its path is asked for after the save.
    ConfigManager()->SetAccountPath(orvane::test::SaveLoginAccount(kRealId, kToken));
    AccountManager()->SaveAccount(AccountManager()->CreateNewAccount("trader01").get());
    FAccountPath = AccountManager()->GetAccountResPath("trader01");
    FObservable->RegisterObserver(FRecorder);
  }

  void Run(TRcResPath* aPath, TReceiveType aType) {
    // The 7 is the task number that comes back in recorded lines such as "Switch 7 1/2 2". The job
    // runs to its end inside this call, so the checks can follow at once.
    TRcReceiveMessageFromCloudRunable::Create(7, aPath, FObservable.get(), aType)->Run();
  }
  void RunList() { Run(FAccountPath.get(), TReceiveType::rtList); }

  Ref<TRcInquiry> Stored(const std::string& aCloudId) {
    return InquiryManager()->GetInquiryByCloudMessageid(FAccountPath.get(), aCloudId);
  }

  // A received inquiry stored under its platform and buyer; its path.
  Ref<TRcResPath> StoreInquiry(const std::string& aSrcUrl, const std::string& aTarUrl,
                               int aCategory = 0) {
    // No related id is set, so one found later was made by the job. Category 0 is the one whose
    // mails the tests expect to be fetched.
    auto inquiry = TInquiryManager::CreateInquiry();
    inquiry->SetMessageTitle("Hello");
    inquiry->SetPlatformType("Alibaba");
    inquiry->SetBuyer("bob");
    inquiry->SetSrcUrl(aSrcUrl);
    inquiry->SetTarUrl(aTarUrl);
    inquiry->SetMessageCategory(aCategory);
    InquiryManager()->SaveInquiry(FAccountPath.get(), inquiry.get());
    return TRcResPath::Create({FAccountPath->At(0), TRcResId::Create(rtPlatform, "Alibaba"),
                               TRcResId::Create(rtBuyer, "bob"), inquiry->ResId()});
  }

  // Raw mails left in the engine's temporary folder.
  Strings RawMailsLeft() const {
    Strings left;
    // Throws when the Temp folder does not exist, so an empty result means a folder that was
    // searched and held no raw mail.
    for (const auto& entry : fs::recursive_directory_iterator(FRoot.DataFolder() / "Temp"))
      if (entry.path().extension() == ".eml") left.push_back(entry.path().filename().string());
    return left;
  }

  // Has to stay declared above FRoot: members are initialised in declaration order, and FRoot's
  // settings call FFake.BaseUrl(). Destruction runs the other way, so the server outlives the root
  // that points to it.
  FakeHttpServer FFake;
  MailRoot FRoot;
  Ref<TRcResPath> FAccountPath;
  Ref<TRcMailSendReceiveObservable> FObservable = vostra::MakeRef<TRcMailSendReceiveObservable>();
  Ref<SendReceiveRecorder> FRecorder = vostra::MakeRef<SendReceiveRecorder>();
};

// ---- List mode ----

TEST_F(ReceiveInquiryTest, TheListIsStoredInOneBatchWithEveryFieldOfItsElements) {
  // Three elements for three cases: a full one, one whose id is the word null, and one with little
  // more than a state and a date that can't be read.
  FFake.On(kList, FakeReply::Json(R"({"result":true,"data":[
      {"inqueryId":"Q1","category":0,"subCategory":0,"direction":2,"platformId":"P-1",
       "platformType":"Alibaba","outerProductID":"G-9","buyer":"bob@example.com","state":1,
       "sourceTitle":"Hello","targetTitle":"你好","sourceLanguage":1,"targetLanguage":2,
       "sourceContent":"http://files/src.eml","targetContent":"http://files/tar.eml",
       "createDate":"2024-05-06 07:08:09"},
      {"inqueryId":"null","sourceTitle":"skipped"},
      {"inqueryId":"Q3","state":2,"createDate":"yesterday"}]})"));
  auto events = vostra::MakeRef<InquiryEvents>();
  InquiryManager()->RegisterObserver(events);
  CapturedLog log;

  RunList();

  auto requests = FFake.Requests(kList);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Method, "POST");
  EXPECT_EQ(requests[0].PartFields(),
            (std::vector<std::pair<std::string, std::string>>{
                {"userId", kRealId}, {"platformType", ""}, {"pwd", kToken}}));

  // The total is 2, not 3: the element with the null id is dropped before the items are counted.
  EXPECT_EQ(FRecorder->Lines("Switch"), (Strings{"Switch 7 1/2 2", "Switch 7 2/2 2"}));
  EXPECT_EQ(FRecorder->Lines("TaskError"), Strings{});
  // The count 2 is announced before the items, then one line follows for each stored element,
  // numbered from 1.
  EXPECT_EQ(FRecorder->Lines("Info"), (Strings{"Info 7 " + Text(6049), "Info 7 " + Text(6048),
                                               "Info 7 " + vostra::SafeSprintf(Text(6043), 2),
                                               "Info 7 " + vostra::SafeSprintf(Text(6044), 1),
                                               "Info 7 " + vostra::SafeSprintf(Text(6044), 2),
                                               "Info 7 " + Text(6047), "Info 7 " + Text(6047)}));
  EXPECT_EQ(FRecorder->Lines("Activity"),
            (Strings{"ActivityBegin 7 " + Text(6062), "ActivityEnd 7"}));
  // Two new inquiries of one account, told as one event at the batch's end.
  EXPECT_EQ(events->Events(), Strings{"changed " + FAccountPath->ToString()});
  InquiryManager()->UnregisterObserver(events);

  auto first = Stored("Q1");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->MessageCategory(), 0);
  EXPECT_EQ(first->MessageType(), 2);
  EXPECT_EQ(first->PlatformId(), "P-1");
  EXPECT_EQ(first->PlatformType(), "Alibaba");
  EXPECT_EQ(first->ProductId(), "G-9");
  EXPECT_EQ(first->Buyer(), "bob@example.com");
  // State 1 sets the seen flag and not the delete flag; Q3 with state 2 comes out the other way
  // round.
  EXPECT_TRUE(first->SeenFlag());
  EXPECT_FALSE(first->DeleteFlag());
  EXPECT_EQ(first->MessageTitle(), "Hello");
  EXPECT_EQ(first->TarMessageTitle(), "你好");
  EXPECT_EQ(first->SourceLanguage(), 1);
  EXPECT_EQ(first->TargetLanguage(), 2);
  EXPECT_EQ(first->SrcUrl(), "http://files/src.eml");
  EXPECT_EQ(first->SrcContent(), "http://files/src.eml");
  EXPECT_EQ(first->TarUrl(), "http://files/tar.eml");
  EXPECT_EQ(first->TarContent(), "http://files/tar.eml");
  EXPECT_EQ(first->Date().ToText(), "2024-05-06 07:08:09");
  EXPECT_EQ(first->UserId(), kRealId);
  EXPECT_EQ(first->State(), 1);
  // The reply has no related id, so this one was made by the job.
  ASSERT_NE(first->RelatedId(), nullptr);
  EXPECT_TRUE(first->RelatedId()->IsType(rtInquiry));

  auto third = Stored("Q3");
  ASSERT_TRUE(third);
  EXPECT_FALSE(third->SeenFlag());
  EXPECT_TRUE(third->DeleteFlag());
  // Compares days only, as the receive happened some moments before this line.
  EXPECT_EQ(third->Date().DateOf(), vostra::TClock::Current().Now().DateOf())
      << "an unreadable date gives the receive time";
  EXPECT_FALSE(Stored("null"));

  const std::string text = log.Text();
  EXPECT_NE(text.find(FFake.BaseUrl() + kList + "?userId=U-7&platformType="), std::string::npos);
  EXPECT_EQ(text.find(kToken), std::string::npos) << "the password token is never logged";
  EXPECT_NE(text.find(kLogServiceDateUnreadable), std::string::npos);
}

TEST_F(ReceiveInquiryTest, AKnownInquiryChangesOnlyWhenItsTargetTitleDoes) {
  FFake.Then(kList, FakeReply::Json(R"({"result":true,"data":[
      {"inqueryId":"Q1","targetTitle":"Price List","buyer":"first"}]})"));
  RunList();
  auto before = Stored("Q1");
  ASSERT_TRUE(before);

  // The same title in another case: the element is skipped.
  FFake.Then(kList, FakeReply::Json(R"({"result":true,"data":[
      {"inqueryId":"Q1","targetTitle":"PRICE list","buyer":"second"}]})"));
  RunList();
  auto same = Stored("Q1");
  // The second reply's buyer was not taken over, so an unchanged title skips the whole element,
  // not just the title.
  EXPECT_EQ(same->Buyer(), "first");
  EXPECT_EQ(same->RelatedId()->Id(), before->RelatedId()->Id());
  // Still the one line of the first run: a skipped element isn't counted as an item.
  EXPECT_EQ(FRecorder->Lines("Switch").size(), 1u);

  FFake.Then(kList, FakeReply::Json(R"({"result":true,"data":[
      {"inqueryId":"Q1","targetTitle":"Price list 2","buyer":"third"}]})"));
  RunList();
  auto changed = Stored("Q1");
  EXPECT_EQ(changed->ResId()->Id(), before->ResId()->Id()) << "the record is updated, not added";
  EXPECT_EQ(changed->Buyer(), "third");
  EXPECT_EQ(changed->TarMessageTitle(), "Price list 2");
  EXPECT_NE(changed->RelatedId()->Id(), before->RelatedId()->Id());
}

// A new related id leaves the translated mail stored under the old one to
// nobody: it goes with the save that gives the record its new id.
TEST_F(ReceiveInquiryTest, ANewRelatedIdRemovesTheTranslatedMailOfTheOldOne) {
  FFake.Then(kList, FakeReply::Json(R"({"result":true,"data":[
      {"inqueryId":"Q1","targetTitle":"Price List","buyer":"first"}]})"));
  RunList();
  auto before = Stored("Q1");
  ASSERT_TRUE(before);
  // Builds a small HTML mail whose subject marks it, so the one that survives can be recognised.
  auto mail = [](const std::string& aSubject) {
    auto complex = TRcMailComplex::Create();
    complex->BuildEmptyWithRawNoVaild();
    complex->MessageHeader().Subject = aSubject;
    complex->HtmlBody()->WriteHtmlContent("<p>" + aSubject + "</p>");
    return complex;
  };
  // The translated mail hangs under the account by the related id, the source mail by the record's
  // own id, so replacing the related id touches just the first.
  auto oldTranslated = FAccountPath->Append(before->RelatedId());
  auto source = FAccountPath->Append(before->ResId());
  InquiryManager()->SaveMailComplex(oldTranslated.get(), mail("translated").get());
  InquiryManager()->SaveMailComplex(source.get(), mail("source").get());
  const fs::path mails = TRcAccountForSqlite::PathByResId(FAccountPath->At(0)) / kTextMailsFolder;
  auto files = [&] {
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator(mails)) count += entry.is_regular_file();
    return count;
  };
  ASSERT_EQ(files(), 4u);  // header and body of each

  FFake.Then(kList, FakeReply::Json(R"({"result":true,"data":[
      {"inqueryId":"Q1","targetTitle":"Price list 2","buyer":"third"}]})"));
  RunList();

  auto changed = Stored("Q1");
  ASSERT_NE(changed->RelatedId()->Id(), before->RelatedId()->Id());
  EXPECT_FALSE(InquiryManager()->LoadMailComplex(oldTranslated.get()));
  // Down from 4 to 2: the translated mail lost its header and body files, the source mail kept
  // both.
  EXPECT_EQ(files(), 2u);
  auto kept = InquiryManager()->LoadMailComplex(source.get());
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->MessageHeader().Subject, "source");
}

// The account's database refuses one record (a trigger of the test's own
// connection): that item is a task error, and the items after it are saved.
TEST_F(ReceiveInquiryTest, AFailedSaveIsReportedAndTheNextItemIsStillSaved) {
  FFake.On(kList, FakeReply::Json(R"({"result":true,"data":[
      {"inqueryId":"Q1","targetTitle":"one"},
      {"inqueryId":"Q2","targetTitle":"two"},
      {"inqueryId":"Q3","targetTitle":"three"}]})"));
  // The trigger is stored in the database file, so it also acts on the engine's connection. In
  // SQLite raise(abort) undoes the failing statement but leaves an open transaction usable, so a
  // batch can keep Q1 and go on to Q3.
  inquiry::TSQLiteDatabase(FRoot.AccountsFolder() / "trader01" / "Account.db")
      .ExecSQL(
          "create trigger [refuse] before insert on [CloudInquiry] when "
          "new.[CloudMessageId] = 'Q2' begin select raise(abort, 'record refused'); end;");

  RunList();

  const Strings errors = FRecorder->Lines("TaskError");
  ASSERT_EQ(errors.size(), 1u);
  // The error opens with the progress text of item 2, which tells which element failed.
  const std::string prefix =
      "TaskError 7 " + vostra::SafeSprintf(Text(6044), 2) + ErrorWord() + ": ";
  EXPECT_TRUE(errors[0].starts_with(prefix)) << errors[0];
  EXPECT_NE(errors[0].find("record refused"), std::string::npos) << errors[0];
  EXPECT_TRUE(FObservable->GetHasErrorOccur()) << "the job fails";
  // The refused item still moves the progress on, to 3 of 3.
  EXPECT_EQ(FRecorder->Lines("Switch"),
            (Strings{"Switch 7 1/3 2", "Switch 7 2/3 2", "Switch 7 3/3 2"}));
  EXPECT_TRUE(Stored("Q1"));
  EXPECT_FALSE(Stored("Q2"));
  EXPECT_TRUE(Stored("Q3"));
  EXPECT_EQ(FRecorder->Lines("Info").back(), "Info 7 " + Text(6047));
}

TEST_F(ReceiveInquiryTest, ARefusalIsOnlyAProgressTextAndTheJobCountsAsRun) {
  FFake.On(kList, FakeReply::Json(R"({"result":false,"errCode":"E01","errInfo":"bad"})"));
  auto recorder = vostra::MakeRef<SendReceiveRecorder>();
  ServerDriver()->RegisterObserver(recorder);
  CapturedLog log;

  // The job now runs apart from the test's thread, as task 1, and reports to the driver's
  // observers, so the test reads the recorder after ProcessEnd.
  ServerDriver()->PriorityReceiveInquiry(FAccountPath.get());
  ASSERT_TRUE(recorder->WaitForLine("ProcessEnd"));
  ServerDriver()->UnRegisterObserver(recorder);

  const Strings info = recorder->Lines("Info");
  // Code and information are joined with a colon, E01 and bad giving E01:bad.
  EXPECT_NE(std::find(info.begin(), info.end(), "Info 1 E01:bad"), info.end());
  EXPECT_EQ(recorder->Lines("TaskError"), Strings{});
  EXPECT_EQ(recorder->Lines("Switch"), Strings{});
  // The log gives the job's result, showing that a refusal by the service counts as a completed
  // run.
  EXPECT_NE(log.Text().find("wrsRunOk"), std::string::npos);
}

TEST_F(ReceiveInquiryTest, FaultsOfTheListAreTaskErrorsThatFailTheJob) {
  struct Case {
    const char* Name;
    FakeReply Reply;
    std::string Error;  // the task error, or its beginning
  };
  // The expected error is a beginning, matched with starts_with. For the dropped connection it
  // stops after the colon, so any wording of the network fault passes.
  const Case cases[] = {
      {"an HTML page", FakeReply::Html("<html><body>busy</body></html>"),
       ErrorWord() + ": " + Text(6021)},
      {"JSON that is not an object", FakeReply::Json("[1,2]"), ErrorWord() + ": " + Text(6021)},
      {"status 500", FakeReply::Text(500, "oops"),
       ErrorWord() + ": HTTP/1.1 500 Internal Server Error"},
      {"a dropped connection", FakeReply::Drop(R"({"result":true,"data":[]})", 5),
       ErrorWord() + ": "},
  };
  for (const Case& c : cases) {
    FFake.Then(kList, c.Reply);
    // Recorder and error flag are shared by the cases. Left alone, an earlier error would spoil
    // the count of 1, and an earlier flag would satisfy the check below by itself.
    FRecorder->Clear();
    FObservable->SetHasErrorOccur(false);
    RunList();
    const Strings errors = FRecorder->Lines("TaskError");
    ASSERT_EQ(errors.size(), 1u) << c.Name;
    EXPECT_TRUE(errors[0].starts_with("TaskError 7 " + c.Error)) << c.Name << ": " << errors[0];
    EXPECT_TRUE(FObservable->GetHasErrorOccur()) << c.Name;
    EXPECT_EQ(FRecorder->Lines("Switch"), Strings{}) << c.Name;
    EXPECT_EQ(FRecorder->Lines("ActivityEnd"), Strings{"ActivityEnd 7"}) << c.Name;
  }
}

TEST_F(ReceiveInquiryTest, WithoutALoginNothingIsAskedAndTheJobFails) {
  // Takes back the login saved by the fixture; the error then comes before any request is sent.
  ConfigManager()->SetAccountPath(nullptr);
  RunList();
  EXPECT_EQ(FRecorder->Lines("TaskError"),
            Strings{"TaskError 7 " + ErrorWord() + ": " + kTextNoLoggedInAccount});
  EXPECT_EQ(FFake.Count(kList), 0u);
}

// ---- Mail mode ----

TEST_F(ReceiveInquiryTest, OneLinkForBothMailsIsFetchedOnceAndMakesNoRelatedId) {
  FFake.On("/mail/src.eml", FakeReply::Bytes(kMail, "message/rfc822"));
  // The links differ in letter case alone, and the server knows just the lower-case one. A single
  // request shows that the comparison ignores case, so both sides are taken as one mail and no
  // related id is needed.
  auto path = StoreInquiry(FFake.Url("/mail/src.eml"), FFake.Url("/MAIL/SRC.EML"));

  Run(path.get(), TReceiveType::rtMail);

  EXPECT_EQ(FFake.Requests().size(), 1u);
  EXPECT_EQ(FRecorder->Lines("TaskError"), Strings{});
  EXPECT_EQ(FRecorder->Lines("Subject"), Strings{"Subject 7 Hello (" + Text(6060) + ")"});
  EXPECT_EQ(FRecorder->Lines("OnSuccess"), Strings{"OnSuccess TRcRecevieCallBack"});
  // The recorder keeps the callback under a more general type, so the cast also checks which class
  // the job reported.
  auto* callback = dynamic_cast<TRcRecevieCallBack*>(FRecorder->Params().at(0).get());
  ASSERT_NE(callback, nullptr);
  EXPECT_TRUE(callback->ResPath()->Equals(path.get()));
  EXPECT_EQ(InquiryManager()->GetInquiry(path.get())->RelatedId(), nullptr);
  auto mail = InquiryManager()->LoadMailComplex(path.get());
  ASSERT_TRUE(mail);
  EXPECT_EQ(mail->MessageHeader().Subject, "Hello");
  // The transfer's progress ends at the mail's size.
  const auto progress = FRecorder->Progress();
  ASSERT_FALSE(progress.empty());
  const auto size = static_cast<std::int64_t>(std::string(kMail).size());
  EXPECT_EQ(progress.back(), std::make_pair(size, size));
}

TEST_F(ReceiveInquiryTest, TheTranslatedMailIsStoredUnderANewRelatedIdThatTheRecordKeeps) {
  FFake.On("/src.eml", FakeReply::Bytes(kMail));
  FFake.On("/tar.eml", FakeReply::Bytes(kTranslatedMail));
  auto path = StoreInquiry(FFake.Url("/src.eml"), FFake.Url("/tar.eml"));

  Run(path.get(), TReceiveType::rtMail);

  EXPECT_EQ(FRecorder->Lines("TaskError"), Strings{});
  EXPECT_EQ(FRecorder->Lines("OnSuccess").size(), 1u);
  auto inquiry = InquiryManager()->GetInquiry(path.get());
  ASSERT_NE(inquiry->RelatedId(), nullptr) << "the new related id is saved with the record";
  // ParentPath drops the inquiry's id and Append puts the related id in its place, so the
  // translated mail sits beside the source mail under the same buyer.
  auto translated =
      InquiryManager()->LoadMailComplex(path->ParentPath()->Append(inquiry->RelatedId()).get());
  ASSERT_TRUE(translated);
  EXPECT_EQ(translated->MessageHeader().Subject, "你好");
  EXPECT_EQ(InquiryManager()->LoadMailComplex(path.get())->MessageHeader().Subject, "Hello");
}

TEST_F(ReceiveInquiryTest, AnInquiryOfAnotherCategoryIsLeftAlone) {
  // Category 1 instead of the default 0: the job returns before announcing a subject or sending a
  // request, and reports neither success nor error.
  auto path = StoreInquiry(FFake.Url("/src.eml"), FFake.Url("/src.eml"), 1);
  Run(path.get(), TReceiveType::rtMail);
  EXPECT_EQ(FFake.Requests().size(), 0u);
  EXPECT_EQ(FRecorder->Lines("OnSuccess"), Strings{});
  EXPECT_EQ(FRecorder->Lines("TaskError"), Strings{});
  EXPECT_EQ(FRecorder->Lines("Subject"), Strings{});
}

TEST_F(ReceiveInquiryTest, AFailedDownloadIsATaskErrorAndLeavesNoRawMail) {
  // The server has no reply for this path and answers 404; as both links are the same, one error
  // is expected, not two.
  auto missing = StoreInquiry(FFake.Url("/gone.eml"), FFake.Url("/gone.eml"));
  Run(missing.get(), TReceiveType::rtMail);
  EXPECT_EQ(FRecorder->Lines("TaskError"),
            Strings{"TaskError 7 " + ErrorWord() + ": HTTP/1.1 404 Not Found"});

  // A mail announced longer than the limit stops at its first bytes.
  orvane::test::FakeLineServer huge(
      {orvane::test::LineStep::Greeting({"HTTP/1.1 200 OK", "Content-Type: message/rfc822",
                                         "Content-Length: 300000000", "", "From: bob@example.com"},
                                        orvane::test::LineStep::Then::Stall)});
  const std::string hugeUrl = "http://127.0.0.1:" + std::to_string(huge.Port()) + "/huge.eml";
  // The server announces 300000000 bytes, sends one header line of the mail and then stalls, so
  // the size error has to come from the announced length and not from counted bytes.
  auto tooLarge = StoreInquiry(hugeUrl, hugeUrl);
  FRecorder->Clear();
  Run(tooLarge.get(), TReceiveType::rtMail);
  EXPECT_EQ(FRecorder->Lines("TaskError"), Strings{"TaskError 7 " + ErrorWord() + ": " +
                                                   vostra::SafeSprintf(kTextMailTooLarge, 256)});

  // A link to anything but http or https is not followed.
  auto local = StoreInquiry("file:///etc/passwd", "file:///etc/passwd");
  FRecorder->Clear();
  Run(local.get(), TReceiveType::rtMail);
  EXPECT_EQ(FRecorder->Lines("TaskError").size(), 1u);

  EXPECT_EQ(FRecorder->Lines("OnSuccess"), Strings{});
  // Checked once at the end for all three failed downloads.
  EXPECT_EQ(RawMailsLeft(), Strings{});
  EXPECT_FALSE(InquiryManager()->LoadMailComplex(missing.get()));
  EXPECT_FALSE(InquiryManager()->LoadMailComplex(local.get()));
}

TEST_F(ReceiveInquiryTest, ACancelDuringAStalledDownloadEndsTheJobAsCancelledWithoutAnError) {
  // Far longer than the 20 seconds WaitUntil allows, so the download can't finish by itself in
  // time and it is the cancel that ends the job.
  FFake.On("/slow.eml", FakeReply::Bytes(kMail).WithDelay(std::chrono::minutes(5)));
  auto path = StoreInquiry(FFake.Url("/slow.eml"), FFake.Url("/slow.eml"));
  auto recorder = vostra::MakeRef<SendReceiveRecorder>();
  ServerDriver()->RegisterObserver(recorder);
  CapturedLog log;

  ServerDriver()->PriorityReceiveOneInquiry(path.get());
  // Cancel has to hit a download under way; sent before the request arrived, it could meet a job
  // that hadn't begun.
  ASSERT_TRUE(WaitUntil([&] { return FFake.Count("/slow.eml") > 0; }));
  ServerDriver()->Cancel();
  ASSERT_TRUE(recorder->WaitForLine("ProcessEnd"));
  ServerDriver()->UnRegisterObserver(recorder);
  FFake.Stop();

  // A cancel is neither an error nor a success; it shows in the log, and the job still closes its
  // activity.
  EXPECT_EQ(recorder->Lines("TaskError"), Strings{});
  EXPECT_EQ(recorder->Lines("OnSuccess"), Strings{});
  EXPECT_EQ(recorder->Lines("ActivityEnd"), Strings{"ActivityEnd 1"});
  const std::string text = log.Text();
  EXPECT_NE(text.find(kLogRunableCancelledError), std::string::npos);
  EXPECT_NE(text.find("wrsCancel"), std::string::npos);
  EXPECT_EQ(RawMailsLeft(), Strings{});
}

TEST_F(ReceiveInquiryTest, TheObservablesCancelFlagStopsADownloadAtItsFirstProgress) {
  FFake.On("/src.eml", FakeReply::Bytes(kMail));
  auto path = StoreInquiry(FFake.Url("/src.eml"), FFake.Url("/src.eml"));
  // Set before the job starts, yet one request still goes out: the flag is looked at when the
  // download reports progress, and the mail is then dropped unsaved.
  FObservable->SetCancel(true);

  Run(path.get(), TReceiveType::rtMail);

  EXPECT_EQ(FFake.Count("/src.eml"), 1u);
  EXPECT_EQ(FRecorder->Lines("TaskError"), Strings{});
  EXPECT_EQ(FRecorder->Lines("OnSuccess"), Strings{});
  EXPECT_FALSE(InquiryManager()->LoadMailComplex(path.get()));
  EXPECT_EQ(RawMailsLeft(), Strings{});
}

}  // namespace
