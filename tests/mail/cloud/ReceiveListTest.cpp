/*
 * Runs the job that fetches the cloud mail list against a fake service and checks what it stores,
 * reports and answers. The job posts the account's address and encrypted password, sorts the
 * listed mails into new, known and ignored, saves the new ones and posts a receipt after each
 * save. Replies are scripted on the fake before the job runs; results are then read from the mail
 * store, the recorder and the fake's request list. Where a handler uses a test's locals, the fake
 * must be stopped before they go.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "framework/util/SafeSprintf.h"
#include "inquiry/Texts.h"
#include "inquiry/server/ReceiveMessageFromQuellinRunable.h"
#include "inquiry/server/ServerDriver.h"
#include "inquiry/util/ServiceDate.h"
#include "tests/mail/cloud/CloudJobFixture.h"

using namespace inquiry;
using namespace cloud_test;
using orvane::test::FakeReply;
using orvane::test::FakeRequest;

namespace {

using TFields = std::vector<std::pair<std::string, std::string>>;

// These paths are also the keys under which the fake keeps its replies and the requests it
// received.
constexpr const char* kList = "/mailOprAction!receiveMailList.action";
constexpr const char* kReceipt = "/mailOprAction!receiveMailReceipt.action";

class ReceiveListTest : public CloudJobTest {
 protected:
  // The job runs on the test's own thread, so everything it does is finished on return. The 7 is
  // the number that comes back in the recorded lines, as in "Switch 7 1/3 2".
  void RunList() {
    TRcReceiveMessageFromQuellinRunable::Create(7, AccountPath().get(), FObservable.get(),
                                                TRcReceiveMessageFromQuellinRunable::rtList)
        ->Run();
  }
  void ReceiptsAccepted() { FFake.On(kReceipt, FakeReply::Json(R"({"result":"1"})")); }
  // Each receipt becomes one line of name=value pairs in the order sent. A blank follows every
  // pair, which is why the expected strings end in one.
  std::vector<std::string> Receipts() const {
    std::vector<std::string> receipts;
    for (const FakeRequest& request : FFake.Requests(kReceipt)) {
      std::string line;
      for (const auto& [name, value] : request.PartFields()) line += name + "=" + value + " ";
      receipts.push_back(line);
    }
    return receipts;
  }
  // A received mail is stored under a new local id, so it can't be fetched by the service's id.
  // This searches all platforms' mails for the uid and returns null when none has it.
  Ref<TRcCloudMail> ByQuellinUid(const std::string& aUid) {
    auto ids = Mails().GetMails(
        AccountPath()->Append(TRcResId::Create(rtPlatform, kTextAllPlatforms).get()).get());
    for (TRcResId* id : *ids) {
      auto mail = Mails().GetCloudMail(AccountPath().get(), id->Id());
      if (mail && mail->QuellinUid() == aUid) return mail;
    }
    return nullptr;
  }
};

TEST_F(ReceiveListTest, StoresWhatTheSendTypesAllowAndPostsAReceiptAfterEachSave) {
  // This mail's local id equals the mail_id in the list, which is how a listed mail of send type 1
  // finds the stored one to update.
  StoreMail("SENT1", [](TRcCloudMail& aMail) {
    aMail.SetMailType(1);
    aMail.SetSubject("old subject");
    aMail.SetSendReciveState(cmsrsSendOk);
  });
  // Here only the uid matches the list, not the local id, so Q0 must be recognised as known by its
  // uid.
  StoreMail("KNOWN", [](TRcCloudMail& aMail) {
    aMail.SetMailType(2);
    aMail.SetQuellinUid("Q0");
    aMail.SetSubject("kept");
  });
  // Of the eight entries three are saved: SENT1, Q1 and Q2. The two without a usable id, SENT9
  // with no stored counterpart and Q3 with send type 3 are passed over, and Q0 gets just a
  // receipt. The send type comes both as a number and as a string, and both must be read.
  FFake.On(kList, FakeReply::Json(R"({"result":"1","info":[
    {"mail_id":"null","send_type":2,"title":"null id"},
    {"mail_id":"","send_type":2,"title":"empty id"},
    {"mail_id":"SENT1","send_type":"1","title":"sent again","send_email":"Trader <trader@example.com>",
     "to_email":"buyer@example.com","mailurl":"http://h/t1.eml","sourceurl":"http://h/s1.eml",
     "isRead":"2"},
    {"mail_id":"SENT9","send_type":1,"title":"not stored"},
    {"mail_id":"Q1","send_type":2,"platformId":"P1","title":"new","target_title":"neu",
     "send_date":"2026-03-04 05:06:07","send_email":"Buyer One <buyer1@example.com>",
     "to_email":"trader@example.com","mail_uid":"U1","source_language":3,"mail_headMd5":"MD5",
     "mailurl":"http://h/t2.eml","isRead":"2"},
    {"mail_id":"Q0","send_type":2,"title":"stored uid"},
    {"mail_id":"Q3","send_type":3,"title":"other type"},
    {"mail_id":"Q2","send_type":2,"title":"second","send_email":"buyer2@example.com",
     "sourceurl":"http://h/s3.eml","mailurl":"http://h/t3.eml","isRead":"1"}]})"));
  // Each receipt comes after its mail is stored.
  std::vector<bool> storedAtReceipt;
  // The handler runs on the fake server's threads, so the vector it fills is guarded here and
  // where it is read.
  std::mutex lock;
  FFake.OnCall(kReceipt, [&](const FakeRequest& aRequest) {
    // The first field of a receipt is the mail_id; for SENT1 the lookup below succeeds only
    // because the update also set the uid.
    const std::string id = aRequest.PartFields().at(0).second;
    const bool stored = Mails().QuellinUidExists(AccountPath().get(), id);
    std::lock_guard guard(lock);
    storedAtReceipt.push_back(stored);
    return FakeReply::Json(R"({"result":"1"})");
  });

  RunList();

  // Q0 is stored already: its receipt goes again, after the new ones.
  EXPECT_EQ(Receipts(),
            (std::vector<std::string>{"mail_id=SENT1 send_type=1 ", "mail_id=Q1 send_type=2 ",
                                      "mail_id=Q2 send_type=2 ", "mail_id=Q0 send_type=2 "}));
  {
    std::lock_guard guard(lock);
    EXPECT_EQ(storedAtReceipt, (std::vector<bool>{true, true, true, true}));
  }
  // The total is 3 and not 8 or 4: neither the ignored entries nor the repeated receipt for Q0
  // count as progress.
  EXPECT_EQ(FRecorder->Lines("Switch"),
            (std::vector<std::string>{"Switch 7 1/3 2", "Switch 7 2/3 2", "Switch 7 3/3 2"}));
  EXPECT_TRUE(FRecorder->Lines("TaskError").empty());
  EXPECT_FALSE(FObservable->GetHasErrorOccur());

  auto sent = Mails().GetCloudMail(AccountPath().get(), "SENT1");
  EXPECT_EQ(sent->Subject(), "sent again");
  EXPECT_EQ(sent->QuellinUid(), "SENT1");
  EXPECT_EQ(sent->SrcEMLUrl(), "http://h/s1.eml");
  EXPECT_EQ(sent->TarEMLUrl(), "http://h/t1.eml");
  // The contact is the bare address out of send_email, here the trader's own, and not the
  // recipient in to_email.
  EXPECT_EQ(sent->ContactEmail(), "trader@example.com");
  EXPECT_EQ(sent->SendReciveState(), cmsrsReceiveFromQuellin);
  // An isRead of "2" means seen; the "1" of Q2 further down leaves the flag off.
  EXPECT_TRUE(sent->SeenFlag());

  auto created = ByQuellinUid("Q1");
  ASSERT_TRUE(created);
  // The service's id is kept as the uid, while the local id is newly made.
  EXPECT_NE(created->ResId()->Id(), "Q1");
  EXPECT_EQ(created->MailType(), 2);
  EXPECT_EQ(created->PlatformId(), "P1");
  EXPECT_EQ(created->Subject(), "new");
  EXPECT_EQ(created->TarSubject(), "neu");
  EXPECT_EQ(created->Date(), *ParseServiceDate("2026-03-04 05:06:07"));
  EXPECT_EQ(created->From(), "Buyer One <buyer1@example.com>");
  EXPECT_EQ(created->Tto(), "trader@example.com");
  EXPECT_EQ(created->Uid(), "U1");
  EXPECT_EQ(created->SourceLanguage(), 3);
  EXPECT_EQ(created->MailHeadMd5(), "MD5");
  // Without "sourceurl" the source link is the translated one.
  EXPECT_EQ(created->SrcEMLUrl(), "http://h/t2.eml");
  EXPECT_EQ(created->TarEMLUrl(), "http://h/t2.eml");
  EXPECT_TRUE(created->SeenFlag());
  EXPECT_EQ(created->AccountId(), kEmail);
  EXPECT_EQ(created->ContactEmail(), "buyer1@example.com");

  auto second = ByQuellinUid("Q2");
  ASSERT_TRUE(second);
  EXPECT_EQ(second->SrcEMLUrl(), "http://h/s3.eml");
  EXPECT_FALSE(second->SeenFlag());

  // The list carried another title for Q0, so an unchanged subject shows that a known mail is not
  // overwritten.
  EXPECT_EQ(Mails().GetCloudMail(AccountPath().get(), "KNOWN")->Subject(), "kept");
  for (const char* skipped : {"null", "", "SENT9", "Q3"})
    EXPECT_FALSE(ByQuellinUid(skipped)) << skipped;
  EXPECT_FALSE(Mails().MailExists(AccountPath().get(), "SENT9"));
  // The handler holds the test's locals: its threads end before they go.
  FFake.Stop();
}

// Counts what the inquiry-mail manager tells its observers.
class CountingMailObserver : public vostra::TArcObject, public virtual IInquiryMailObserver {
 public:
  void OnContentChanged(TRcResPath*) override { ++Events; }
  void OnReadedFlagChanged(TRcResPath*) override { ++Events; }
  void OnChanged(TRcResPath*) override { ++Events; }
  // Atomic because the receipt handler reads it on a server thread while the job may be raising
  // it.
  std::atomic<int> Events{0};

 protected:
  ~CountingMailObserver() override = default;
};

// Every receipt adds the number of events heard so far. The sum over both stays 0 only if no
// observer was told before the second receipt, although the first mail was already stored by then.
TEST_F(ReceiveListTest, TheMailObserversHearOfTheWholeListAtItsEnd) {
  FFake.On(kList, FakeReply::Json(R"({"result":"1","info":[
    {"mail_id":"Q1","send_type":2,"title":"one"},
    {"mail_id":"Q2","send_type":2,"title":"two"}]})"));
  auto observer = vostra::MakeRef<CountingMailObserver>();
  Mails().RegisterObserver(observer);
  std::atomic<int> heardAtReceipts{0};
  FFake.OnCall(kReceipt, [&](const FakeRequest&) {
    heardAtReceipts += observer->Events.load();
    return FakeReply::Json(R"({"result":"1"})");
  });
  RunList();
  // Stopping first ends the handler's threads, so the counters are final when they are compared.
  FFake.Stop();
  Mails().UnregisterObserver(observer);

  EXPECT_EQ(FFake.Count(kReceipt), 2u);
  EXPECT_EQ(heardAtReceipts.load(), 0);
  // That the observers are told at all is what matters; how many events the end of the list brings
  // is left open.
  EXPECT_GT(observer->Events.load(), 0);
}

TEST_F(ReceiveListTest, SendsTheFieldsInOrderAndLogsNoPassword) {
  CapturedLog log;
  // With an empty list no receipt is due, so none is scripted.
  FFake.On(kList, FakeReply::Json(R"({"result":"1","info":[]})"));
  RunList();

  const auto requests = FFake.Requests(kList);
  ASSERT_EQ(requests.size(), 1u);
  // The password travels encrypted. The same call gives the same token, so the test can compare
  // the field exactly and also search the log for the encrypted form.
  const std::string token = ConfigManager()->EncryDes(kPop3Password);
  EXPECT_EQ(
      requests[0].PartFields(),
      (TFields{
          {"user_email", kEmail}, {"user_password", token}, {"start_time", ""}, {"end_time", ""}}));
  // A part with a file name would be an upload; these have to be plain form fields.
  for (const auto& part : requests[0].Parts) EXPECT_TRUE(part.FileName.empty()) << part.Name;
  const std::string written = log.Text();
  // Finding the request line proves that the log was captured, which the two searches for absent
  // text depend on.
  EXPECT_NE(written.find(std::string("receiveMailList.action?user_email=") + kEmail),
            std::string::npos);
  EXPECT_EQ(written.find(kPop3Password), std::string::npos);
  EXPECT_EQ(written.find(token), std::string::npos);
  EXPECT_EQ(FRecorder->Lines("Info").back(), "Info 7 " + Text(6047));
}

// A well-formed refusal is not an error of the job: its text goes out as progress, and the closing
// text 6047 follows as it does after a good list. The number in "info" is a language id and is
// replaced by its text.
TEST_F(ReceiveListTest, ARefusedListIsAProgressTextOnlyAndTheJobCountsAsRun) {
  FFake.On(kList, FakeReply::Json(R"({"result":"0","info":6021})"));
  RunList();

  EXPECT_EQ(FRecorder->Lines("Info"),
            (std::vector<std::string>{"Info 7 " + Text(6049), "Info 7 " + Text(6048),
                                      "Info 7 " + Text(kLangReceiveListRefused) + Text(6021),
                                      "Info 7 " + Text(6047)}));
  EXPECT_TRUE(FRecorder->Lines("TaskError").empty());
  EXPECT_FALSE(FObservable->GetHasErrorOccur());
  EXPECT_EQ(FFake.Count(kReceipt), 0u);
}

// The replies queued with Then are used up first, one per request, and On answers the rest. So the
// first two receipts are refused, and the third still goes out and is accepted.
TEST_F(ReceiveListTest, ARefusedReceiptFailsThatItemOnly) {
  FFake.On(kList, FakeReply::Json(R"({"result":"1","info":[
    {"mail_id":"Q1","send_type":2,"title":"one"},
    {"mail_id":"Q2","send_type":2,"title":"two"},
    {"mail_id":"Q3","send_type":2,"title":"three"}]})"));
  FFake.Then(kReceipt, FakeReply::Json(R"({"result":"0","info":"quota exceeded"})"));
  FFake.Then(kReceipt, FakeReply::Json(R"({"result":"0","info":6021})"));
  FFake.On(kReceipt, FakeReply::Json(R"({"result":"1"})"));
  RunList();

  // The format takes the item's number and a reason. A reason sent as a string is shown as it is,
  // while the number 6021 is looked up as a language text.
  const std::string item = Text(6044) + ErrorWord() + ": %s";
  EXPECT_EQ(FRecorder->Lines("TaskError"),
            (std::vector<std::string>{
                "TaskError 7 " + vostra::SafeSprintf(item, 1, "quota exceeded"),
                "TaskError 7 " + vostra::SafeSprintf(item, 2, Text(6021)),
            }));
  EXPECT_EQ(FFake.Count(kReceipt), 3u);
  // All three mails are there in spite of the refusals, because each was saved before its receipt
  // was posted.
  for (const char* uid : {"Q1", "Q2", "Q3"}) EXPECT_TRUE(ByQuellinUid(uid)) << uid;
  EXPECT_TRUE(FObservable->GetHasErrorOccur());
}

TEST_F(ReceiveListTest, AReceiptThatFailedIsPostedAgainByTheNextListAndNothingIsStoredTwice) {
  const auto list = FakeReply::Json(R"({"result":"1","info":[
    {"mail_id":"Q1","send_type":2,"title":"one"}]})");
  FFake.On(kList, list);
  // One reply is used per run: a refusal in the first, a 500 in the second, acceptance in the
  // third.
  FFake.Then(kReceipt, FakeReply::Json(R"({"result":"0","info":"busy"})"));
  FFake.Then(kReceipt, FakeReply::Text(500));
  FFake.On(kReceipt, FakeReply::Json(R"({"result":"1"})"));

  RunList();
  ASSERT_TRUE(ByQuellinUid("Q1"));
  EXPECT_EQ(FRecorder->Lines("TaskError").size(), 1u);
  // The service lists the mail again: its receipt goes again, which fails
  // once more (logged only, the mail is stored), and then arrives.
  RunList();
  RunList();

  EXPECT_EQ(Receipts(), std::vector<std::string>(3, "mail_id=Q1 send_type=2 "));
  // The count stays at one because the second failure concerned a mail already stored, and it is
  // not reported to the observers.
  EXPECT_EQ(FRecorder->Lines("TaskError").size(), 1u);
  // Only the first run had something to save; the later two repeat the receipt without any
  // progress step.
  EXPECT_EQ(FRecorder->Lines("Switch").size(), 1u);
  auto ids = Mails().GetMails(
      AccountPath()->Append(TRcResId::Create(rtPlatform, kTextAllPlatforms).get()).get());
  EXPECT_EQ(ids->GetCount(), 1);
}

// In contrast to a refusal, a reply that can't be parsed is a task error and sets the error flag.
TEST_F(ReceiveListTest, AReplyThatIsNoJsonFailsTheJob) {
  FFake.On(kList, FakeReply::Html("<html>maintenance</html>"));
  RunList();
  EXPECT_EQ(FRecorder->Lines("TaskError"),
            (std::vector<std::string>{"TaskError 7 " + ErrorWord() + ": " + Text(6021)}));
  EXPECT_TRUE(FObservable->GetHasErrorOccur());
}

TEST_F(ReceiveListTest, PriorityReceiveRunsTheJobOnTheMailThread) {
  FFake.On(kList, FakeReply::Json(R"({"result":"1","info":[
    {"mail_id":"Q1","send_type":2,"title":"through the driver"}]})"));
  ReceiptsAccepted();
  auto observer = vostra::MakeRef<orvane::test::SendReceiveRecorder>();
  // The driver reports to its own observers, not to the fixture's observable. Registering before
  // the job is queued makes sure that its end can't be missed.
  ServerDriver()->RegisterObserver(observer);
  ServerDriver()->PriorityReceive(AccountPath().get());
  // The job runs on another thread, so store and receipts may be looked at only after its end has
  // been reported.
  ASSERT_TRUE(observer->WaitForLine("TaskEnd"));
  ServerDriver()->UnRegisterObserver(observer);
  EXPECT_TRUE(ByQuellinUid("Q1"));
  EXPECT_EQ(FFake.Count(kReceipt), 1u);
}

TEST_F(ReceiveListTest, APasswordTheCipherCannotHoldSendsNothing) {
  auto account = Accounts().GetAccount(AccountPath().get());
  account->SetPop3Password("密码");
  // The job is given just the account's path, so the new password has to be saved to take effect.
  Accounts().SaveAccount(account.get());
  RunList();
  // The failure comes before any request: nothing is sent with an empty or partial token in place
  // of the password.
  EXPECT_EQ(FFake.Count(kList), 0u);
  EXPECT_EQ(FRecorder->Lines("TaskError"),
            (std::vector<std::string>{"TaskError 7 " + ErrorWord() + ": " +
                                      kTextPasswordUnsupportedChar}));
}

}  // namespace
