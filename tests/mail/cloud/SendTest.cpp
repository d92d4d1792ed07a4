/*
 * Checks how outgoing mails travel: the job uploads the mail as a file, then tells the mail
 * service about it in a second request, and the mail's record takes the resulting state. The
 * fixture answers both requests with success by default and keeps a copy of each uploaded file; a
 * test registers another reply to make a step fail or wait. StoreOutgoing writes the record and
 * the stored mail that the job reads, so it has to come before RunSend. Since upload handlers run
 * on the server's threads, the list of uploads is shared under a lock.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "framework/platform/Paths.h"
#include "inquiry/Texts.h"
#include "inquiry/mail/MailComplex.h"
#include "inquiry/mail/TempFileManager.h"
#include "inquiry/server/SendMessageToQuellinRunable.h"
#include "inquiry/server/ServerDriver.h"
#include "tests/mail/cloud/CloudJobFixture.h"
#include "tests/support/Raised.h"

using namespace inquiry;
using namespace cloud_test;
using orvane::test::FakeReply;
using orvane::test::FakeRequest;

namespace {

namespace fs = std::filesystem;

constexpr const char* kSend = "/mailOprAction!sendMailInfo.action";
constexpr const char* kUpload = "/FileManager/";

// The value of the first part of that name; "(absent)" without one.
std::string Field(const FakeRequest& aRequest, const std::string& aName) {
  for (const auto& part : aRequest.Parts)
    if (part.Name == aName) return part.Content;
  // A marker in place of an empty text keeps a part that was not sent apart from one sent with an
  // empty value.
  return "(absent)";
}

class SendTest : public CloudJobTest {
 protected:
  // Sets the default replies for a job that succeeds. A test that wants another answer registers
  // the same path again, and that later reply takes effect.
  SendTest() {
    // The file-manager server answers with the uploaded file's id, name and size.
    FFake.OnCall(kUpload, [this](const FakeRequest& aRequest) {
      // Held until the reply is built, because name and content below refer into the vector and a
      // second upload could move its elements.
      std::lock_guard guard(FUploadLock);
      for (const auto& part : aRequest.Parts)
        if (part.Name == "file") FUploads.emplace_back(part.FileName, part.Content);
      // The reply describes the newest entry, so the request has to carry a part named "file";
      // without one the first upload would find the vector empty.
      const auto& [name, content] = FUploads.back();
      // 31 zeros and the running number: the first upload gets an id of 32 characters ending in 1.
      // The length holds up to nine uploads.
      const std::string id = std::string(31, '0') + std::to_string(FUploads.size());
      return FakeReply::Json(R"({"guId":")" + id + R"(","fileName":")" + name + R"(","fileSize":)" +
                             std::to_string(content.size()) + "}");
    });
    // Result 1 means the service took the mail; the refusal test answers with 0.
    FFake.On(kSend, FakeReply::Json(R"({"result":1})"));
  }
  // The handler's last write reaches the test only through the socket, which
  // the thread checker does not see: the server's threads end first.
  ~SendTest() override { FFake.Stop(); }

  // The path depends on the mode: the account's path for the sending folder, the mail's own path
  // for one mail. The call returns when the job is over, and the 5 comes back in the recorder's
  // lines.
  void RunSend(int aMode, TRcResPath* aPath) {
    TRcSendMessageToQuellinRunable::Create(5, FObservable.get(), aMode, aPath)->Run();
  }

  // The defaults describe a mail that is waiting to be sent, so a test names just what differs.
  // Tests fill it with designated initializers, which must follow the order of these fields.
  struct Outgoing {
    std::string Id;
    std::string Subject;
    std::vector<std::string> To;
    std::vector<std::string> Bcc = {};
    TCloudMailSendReceiveState State = cmsrsSendToQuellin;
    int MailType = 1;
    int Day = 0;
  };
  // A mail written here, as the editor leaves it: the record and its stored mail.
  static void StoreOutgoing(
      const Outgoing& aMail,
      const std::vector<std::pair<std::string, std::int64_t>>& aAttachments = {}) {
    // The recipients are set on the stored mail below and not on this record, so a mail with an
    // empty To has no recipient anywhere.
    auto mail = TInquiryMailManager::CreateCloudMail();
    mail->SetResId(TRcResId::Create(rtCloudMail, aMail.Id).get());
    mail->SetMailType(aMail.MailType);
    mail->SetSubject(aMail.Subject);
    mail->SetSourceLanguage(1);
    mail->SetTargetLanguage(4);
    mail->SetSendReciveState(aMail.State);
    // Day 1 becomes 45001, so a larger Day is a newer mail; the sending order depends on it.
    mail->SetDate(vostra::TDateTime::FromDays(45000 + aMail.Day));
    Mails().SaveCloudMail(AccountPath().get(), mail.get());

    auto complex = TRcMailComplex::Create();
    complex->BuildEmptyWithRawNoVaild();
    complex->MessageHeader().Subject = aMail.Subject;
    complex->MessageHeader().From = {{"Trader", kEmail}};
    for (const std::string& to : aMail.To) complex->MessageHeader().To.push_back({"", to});
    for (const std::string& bcc : aMail.Bcc) complex->MessageHeader().Bcc.push_back({"", bcc});
    complex->HtmlBody()->WriteHtmlContent("<html><body><p>Dear buyer</p></body></html>");
    for (const auto& [name, size] : aAttachments) {
      const std::string file = TempFileManager()->MakeTempFileName(name, true);
      { std::ofstream(vostra::platform::PathFromUtf8(file)); }
      // resize_file needs an existing file, hence the empty one created and closed just above.
      // Growing it gives the wanted size without writing the content, and the added bytes read as
      // zeros.
      fs::resize_file(vostra::platform::PathFromUtf8(file), static_cast<std::uintmax_t>(size));
      complex->AttachmentFileList()->Add(
          TRcMailComplexAttachmentFile::Create(file, name, false).get());
    }
    Mails().SaveMailComplex(MailPath(aMail.Id).get(), complex.get());
  }

  static TCloudMailSendReceiveState StateOf(const std::string& aId) {
    return Mails().GetCloudMail(MailPath(aId).get())->SendReciveState();
  }
  // The ids come in the order in which the send requests arrived, so comparing the whole list also
  // checks the sending order.
  std::vector<std::string> SentIds() const {
    std::vector<std::string> ids;
    for (const FakeRequest& request : FFake.Requests(kSend))
      ids.push_back(Field(request, "message_id"));
    return ids;
  }
  // A mail read back from its raw bytes.
  static Ref<TRcMailComplex> ParsedMail(const std::string& aRaw) {
    auto mail = TRcMailComplex::Create();
    mail->BuildEmptyWithEmptyRaw();
    // The bytes go into the raw file the empty mail already owns, and BuildOther then derives the
    // header, body and attachments from it. In the other order it would parse an empty file.
    orvane::test::WriteFile(vostra::platform::PathFromUtf8(mail->Raw()->FileName()), aRaw);
    mail->BuildOther();
    return mail;
  }
  std::vector<std::pair<std::string, std::string>> Uploads() {
    // Returns a copy made under the lock, so the caller can go through it while the server is
    // still running.
    std::lock_guard guard(FUploadLock);
    return FUploads;
  }

  // Guards FUploads, which the upload handler fills on a server thread while the test reads it.
  std::mutex FUploadLock;
  // File name and bytes of every upload.
  std::vector<std::pair<std::string, std::string>> FUploads;
};

TEST_F(SendTest, TheSendingFolderGoesNewestFirstAndSkipsAMailWithoutRecipients) {
  // Of these five mails three belong to the job: DONE is already sent and RECEIVED has type 2, so
  // both stay out of the queue and out of its total.
  StoreOutgoing({.Id = "OLD", .Subject = "old", .To = {"b1@example.com"}, .Day = 1});
  StoreOutgoing({.Id = "NOBODY", .Subject = "nobody", .To = {}, .Day = 2});
  StoreOutgoing({.Id = "NEW", .Subject = "new", .To = {"b2@example.com"}, .Day = 3});
  StoreOutgoing(
      {.Id = "DONE", .Subject = "done", .To = {"b3@example.com"}, .State = cmsrsSendOk, .Day = 4});
  StoreOutgoing(
      {.Id = "RECEIVED", .Subject = "received", .To = {"b4@example.com"}, .MailType = 2, .Day = 5});

  RunSend(TRcSendMessageToQuellinRunable::kSendModeSendingFolder, AccountPath().get());

  // NEW is from day 3 and OLD from day 1. NOBODY, from day 2, has its turn between them but makes
  // no request.
  EXPECT_EQ(SentIds(), (std::vector<std::string>{"NEW", "OLD"}));
  // The mail without recipients still counts in the progress, which is why the total is 3 and not
  // 2.
  EXPECT_EQ(FRecorder->Lines("Switch"),
            (std::vector<std::string>{"Switch 5 1/3 1", "Switch 5 2/3 1", "Switch 5 3/3 1"}));
  EXPECT_EQ(Items(), (std::vector<std::string>{"send " + MailPath("NEW")->ToString(),
                                               "send " + MailPath("NOBODY")->ToString(),
                                               "send " + MailPath("OLD")->ToString()}));
  // The skipped mail reports success as well, yet its state below stays at waiting to be sent.
  EXPECT_EQ(FRecorder->Lines("OnSuccess").size(), 3u);
  EXPECT_EQ(StateOf("NEW"), cmsrsSendOk);
  EXPECT_EQ(StateOf("OLD"), cmsrsSendOk);
  EXPECT_EQ(StateOf("NOBODY"), cmsrsSendToQuellin);
  EXPECT_EQ(Uploads().size(), 2u);
  EXPECT_FALSE(FObservable->GetHasErrorOccur());

  const FakeRequest first = FFake.Requests(kSend).at(0);
  EXPECT_EQ(Field(first, "email_title"), "new");
  EXPECT_EQ(Field(first, "source_language"), "1");
  EXPECT_EQ(Field(first, "target_language"), "4");
  EXPECT_EQ(Field(first, "to_email"), "b2%40example.com");
  // The upload's reply, as it came (percent-encoded like every value).
  EXPECT_EQ(Field(first, "mail_info").rfind("%7B%22guId%22%3A%22", 0), 0u);
  // The request carries two parts of this name and Field would show just the first, so they are
  // gathered here.
  std::vector<std::string> users;
  for (const auto& part : first.Parts)
    if (part.Name == "user_email") users.push_back(part.Content);
  EXPECT_EQ(users, (std::vector<std::string>{"trader%40example.com", "trader%40example.com"}));
}

TEST_F(SendTest, TheUploadedMailHasNoBccWhileTheServiceIsToldOfIt) {
  StoreOutgoing(
      {.Id = "M1", .Subject = "blind", .To = {"b@example.com"}, .Bcc = {"hidden@example.com"}});
  RunSend(TRcSendMessageToQuellinRunable::kSendModeOneMail, MailPath("M1").get());
  ASSERT_EQ(Uploads().size(), 1u);
  // The blind recipient must not appear in the uploaded bytes, since whoever gets the mail could
  // read it there. The service learns the address from the request's own field instead.
  EXPECT_EQ(Uploads()[0].second.find("hidden@example.com"), std::string::npos);
  EXPECT_EQ(Field(FFake.Requests(kSend).at(0), "bcc_email"), "hidden%40example.com");
  EXPECT_EQ(StateOf("M1"), cmsrsSendOk);
}

TEST_F(SendTest, OneMailModeSendsAMailWithoutRecipients) {
  // The same mail that the sending folder skips: asking for one mail by its path sends it without
  // the check for recipients.
  StoreOutgoing({.Id = "NOBODY", .Subject = "nobody", .To = {}});
  RunSend(TRcSendMessageToQuellinRunable::kSendModeOneMail, MailPath("NOBODY").get());
  EXPECT_EQ(SentIds(), (std::vector<std::string>{"NOBODY"}));
  EXPECT_EQ(StateOf("NOBODY"), cmsrsSendOk);
}

TEST_F(SendTest, ARefusalMarksTheMailFailedAndReachesTheObserversTwice) {
  StoreOutgoing({.Id = "M1", .Subject = "refused", .To = {"b@example.com"}});
  // Replaces the fixture's success reply. The info number selects the message, so 6021 surfaces as
  // Text(6021) in both events below.
  FFake.On(kSend, FakeReply::Json(R"({"result":0,"info":6021})"));
  RunSend(TRcSendMessageToQuellinRunable::kSendModeOneMail, MailPath("M1").get());

  EXPECT_EQ(StateOf("M1"), cmsrsSendError);
  // The 1 fills a placeholder in the texts in front, and the service's message fills the final %s.
  const std::string item = vostra::SafeSprintf(Text(6052) + ErrorWord() + ": %s", 1, Text(6021));
  // The two events differ: TaskError carries the message set in the item's text, OnError the bare
  // message together with the name of the callback class.
  EXPECT_EQ(FRecorder->Lines("TaskError"), (std::vector<std::string>{"TaskError 5 " + item}));
  EXPECT_EQ(FRecorder->Lines("OnError"),
            (std::vector<std::string>{"OnError TRcSendCallBack " + Text(6021)}));
  EXPECT_EQ(Items(), (std::vector<std::string>{"send " + MailPath("M1")->ToString()}));
  EXPECT_TRUE(FObservable->GetHasErrorOccur());
}

TEST_F(SendTest, AFailedUploadMarksTheMailFailed) {
  StoreOutgoing({.Id = "M1", .Subject = "no upload", .To = {"b@example.com"}});
  // Replaces the recording handler too, so this test leaves FUploads empty.
  FFake.OnCall(kUpload, [](const FakeRequest&) { return FakeReply::Text(500, "down"); });
  RunSend(TRcSendMessageToQuellinRunable::kSendModeOneMail, MailPath("M1").get());

  EXPECT_EQ(StateOf("M1"), cmsrsSendError);
  // The service must not hear of a mail whose file never arrived, so the job stops before the send
  // request.
  EXPECT_EQ(FFake.Count(kSend), 0u);
  const std::string failed = vostra::SafeSprintf(kTextUploadFailed, 3, "");
  ASSERT_EQ(FRecorder->Lines("OnError").size(), 1u);
  // The text is looked for within the line, so the rest of the message is left open.
  EXPECT_NE(FRecorder->Lines("OnError")[0].find(failed), std::string::npos);
}

TEST_F(SendTest, ABigAttachmentBecomesALinkInTheCloudMailsBox) {
  // The second file is one byte over the limit and the first far below it, so one mail takes both
  // ways.
  StoreOutgoing({.Id = "BIG", .Subject = "big", .To = {"b@example.com"}},
                {{"small.txt", 10}, {"big.zip", kBigAttachmentSize + 1}});
  RunSend(TRcSendMessageToQuellinRunable::kSendModeOneMail, MailPath("BIG").get());

  EXPECT_TRUE(FRecorder->Lines("TaskError").empty());
  const auto uploads = Uploads();
  // The big file goes up first because its link has to stand in the mail's HTML before the mail
  // itself is uploaded.
  ASSERT_EQ(uploads.size(), 2u);
  EXPECT_EQ(uploads[0].first, "big.zip");
  EXPECT_EQ(uploads[0].second.size(), static_cast<std::size_t>(kBigAttachmentSize + 1));
  EXPECT_EQ(uploads[1].first, kTextRawUploadFileName);
  // Parses what was really uploaded. The stored mail would not show whether the link and the
  // shortened attachment list reached the server.
  auto sent = ParsedMail(uploads[1].second);
  const std::string html = sent->HtmlBody()->ReadHtmlContent();
  EXPECT_NE(html.find(std::string("<div class=\"attachbox\"><div class=\"title\"><p>") +
                      kTextBigAttachmentBoxTitle),
            std::string::npos);
  // A .zip file gets the icon class "rar".
  EXPECT_NE(html.find("<div class=\"rar\"></div>"), std::string::npos);
  EXPECT_NE(html.find("realName=big.zip"), std::string::npos);
  // The big file has left the attachment list and lives on as a link; the small one travels inside
  // the mail.
  ASSERT_EQ(sent->AttachmentFileList()->GetCount(), 1);
  EXPECT_EQ(sent->AttachmentFileList()->GetItem(0)->RealFileName(), "small.txt");
  EXPECT_EQ(StateOf("BIG"), cmsrsSendOk);
  // Just the big attachment is announced; the upload of the mail itself adds no line of this kind.
  EXPECT_EQ(FRecorder->Lines("Subject"),
            (std::vector<std::string>{
                "Subject 5 " + vostra::SafeSprintf(kTextUploadingBigAttachment, "big.zip")}));
}

TEST_F(SendTest, ACancelDuringTheUploadEndsTheJobWithoutAnErrorEvent) {
  StoreOutgoing({.Id = "M1", .Subject = "slow", .To = {"b@example.com"}});
  // Two signals fix the order of events: arrived tells the test that the upload request is at the
  // server, and release holds the reply back until the job has ended.
  std::promise<void> arrived;
  std::promise<void> release;
  // The handler captures this by value, which a plain future does not allow because it can only be
  // moved.
  std::shared_future<void> released = release.get_future().share();
  FFake.OnCall(kUpload, [&arrived, released](const FakeRequest&) {
    // A promise can be set once, so this handler serves a single upload; a second request would
    // throw here.
    arrived.set_value();
    released.wait();
    return FakeReply::Json(R"({"guId":"00000000000000000000000000000001"})");
  });
  auto runable = TRcSendMessageToQuellinRunable::Create(
      5, FObservable.get(), TRcSendMessageToQuellinRunable::kSendModeOneMail, MailPath("M1").get());
  std::thread job([&] { runable->Run(); });
  // Without this wait the cancel could come before the upload began.
  arrived.get_future().wait();
  runable->Cancel();
  // The join comes before the release on purpose: the job has to end while the reply is still
  // held, which shows that the cancel ended it.
  job.join();
  release.set_value();
  // The handler refers to the local promise, so the server's threads have to end before this
  // function returns. The release above comes first, as the handler would otherwise still be
  // waiting.
  FFake.Stop();

  EXPECT_TRUE(FRecorder->Lines("TaskError").empty());
  EXPECT_TRUE(FRecorder->Lines("OnError").empty());
  EXPECT_TRUE(FRecorder->Lines("OnSuccess").empty());
  EXPECT_EQ(FFake.Count(kSend), 0u);
  // The job closes with two Info lines, Text(6053) and then Text(6050), so the second to last is
  // read by its index below.
  EXPECT_EQ(FRecorder->Lines("Info").back(), "Info 5 " + Text(6050));
  EXPECT_EQ(FRecorder->Lines("Info").at(FRecorder->Lines("Info").size() - 2),
            "Info 5 " + Text(6053));
}

TEST_F(SendTest, AnyOtherSendModeIsRefused) {
  // Create itself refuses the mode, so the job never gets to run. Any message will do, as long as
  // something is raised.
  EXPECT_NE(orvane::test::RaisedText([&] {
              TRcSendMessageToQuellinRunable::Create(1, FObservable.get(), 2, AccountPath().get());
            }),
            "(nothing raised)");
}

TEST_F(SendTest, PrioritySendMailRunsTheJobOnTheMailThread) {
  StoreOutgoing({.Id = "M1", .Subject = "queued", .To = {"b@example.com"}});
  // The driver tells its own observers, so the recorder is registered before the mail is queued,
  // and the state is read after the task has ended on the other thread.
  auto observer = vostra::MakeRef<orvane::test::SendReceiveRecorder>();
  ServerDriver()->RegisterObserver(observer);
  ServerDriver()->PrioritySendMail(MailPath("M1").get());
  ASSERT_TRUE(observer->WaitForLine("TaskEnd"));
  ServerDriver()->UnRegisterObserver(observer);
  EXPECT_EQ(StateOf("M1"), cmsrsSendOk);
}

}  // namespace
