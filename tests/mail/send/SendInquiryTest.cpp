/*
 * Sends saved replies with the send job and checks what reached the two fake servers, what the
 * observers heard and which state the inquiry ended in. The job uploads big attachments first,
 * then the mail without its Bcc, and last posts a form to the mail service that carries the file
 * server's reply to the mail upload. The state starts at 0, becomes 1 once the service accepts,
 * and 2 after some failures. Tests set the servers' answers before the job starts; the cancel
 * tests hold an upload's answer back with promises, so that the cancel falls into the wait.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "framework/platform/Paths.h"
#include "framework/server/FormEncoder.h"
#include "framework/util/SafeSprintf.h"
#include "inquiry/Texts.h"
#include "inquiry/account/AccountManager.h"
#include "inquiry/config/LanguageManager.h"
#include "inquiry/inquiry/InquiryManager.h"
#include "inquiry/mail/MailComplex.h"
#include "inquiry/observer/MailSendReceiveObservable.h"
#include "inquiry/server/RunableFactory.h"
#include "inquiry/server/SendMessageToCloudRunable.h"
#include "inquiry/server/ServerDriver.h"
#include "tests/mail/send/SendFixture.h"
#include "tests/support/RawRequestCapture.h"
#include "tests/support/TestEnv.h"
#include "tests/support/mail/SendReceiveRecorder.h"

using namespace inquiry;
using orvane::test::FakeReply;
using orvane::test::FakeRequest;
using orvane::test::RawRequestCapture;
using orvane::test::SendReceiveRecorder;
using vostra::Ref;
using Strings = std::vector<std::string>;
namespace fs = std::filesystem;

namespace {

// The fixture's service address ends in "/" right after the host, so this is the whole path there.
// Where the configured address has a path, that comes in front, as the wire test shows with
// "/Quellin/".
constexpr const char* kSend = "/mailOprAction!sendMailInfo.action";
constexpr const char* kUpload = "/FileManager/";
// Shows up as the 9 in the recorder's lines, such as "Info 9 ...".
constexpr int kTask = 9;
constexpr const char* kTitle = "回复: 报价单";

// Looks the text up in the engine's language at run time, so the expectations hold no translated
// literals. It needs a running sandbox.
std::string Text(int aId) { return LanguageManager()->LanguageId(aId); }
std::string FormatText(int aId, int aNumber) {
  return LanguageManager()->FormatLanguageText(aId, aNumber);
}

// The file-manager server's answer to any upload: an id made from the name.
FakeReply UploadReply(const FakeRequest& aRequest) {
  // Part 1 is the file, after the folder in part 0. A file of 1000 bytes gets the id "ID-1000".
  // The name is put into the JSON unescaped, so test files must not have quotes or backslashes in
  // their names.
  const std::string& name = aRequest.Parts.at(1).FileName;
  return FakeReply::Json(R"({"guId":"ID-)" + std::to_string(aRequest.Parts.at(1).Content.size()) +
                         R"(","fileName":")" + name + R"(","fileSize":)" +
                         std::to_string(aRequest.Parts.at(1).Content.size()) + "}");
}

// A mail read back from the bytes that were uploaded.
Ref<TRcMailComplex> MailOf(const std::string& aBytes) {
  // The empty mail is built first because it supplies the raw file's name; the bytes are then
  // written there, and BuildOther, which works from that raw file, has to come last.
  auto mail = TRcMailComplex::Create();
  mail->BuildEmptyWithEmptyRaw();
  orvane::test::WriteFile(vostra::platform::PathFromUtf8(mail->Raw()->FileName()), aBytes);
  mail->BuildOther();
  return mail;
}

// An attachment given by name and size; SaveReply makes up the content as zero bytes.
struct TAttachment {
  std::string Name;
  std::uintmax_t Size;
};

// Adds to the sandbox a default answer for uploads, a way to save replies, and an observable whose
// recorder keeps each event as a line of text that tests compare.
class SendInquiryTest : public orvane::test::SendFixture {
 protected:
  void SetUp() override {
    SendFixture::SetUp();
    Files().OnCall(kUpload, &UploadReply);
  }

  // The account "trader01" and a reply to one of its inquiries, saved as the
  // editor saves it (state 0, a raw mail that is not built yet). Its path.
  Ref<TRcResPath> SaveReply(const TMailAddressList& aTo, const TMailAddressList& aBcc,
                            const std::vector<TAttachment>& aAttachments = {}) {
    auto account = AccountManager()->CreateNewAccount("trader01");
    account->SetEmail("trader@example.com");
    AccountManager()->SaveAccount(account.get());
    auto accountPath = AccountManager()->GetAccountResPath("trader01");

    auto inquiry = TInquiryManager::CreateInquiry();
    inquiry->SetMessageTitle(kTitle);
    inquiry->SetPlatformType("Alibaba");
    inquiry->SetBuyer("bob@example.org");
    inquiry->SetSourceLanguage(1);
    inquiry->SetTargetLanguage(2);
    InquiryManager()->SaveInquiry(accountPath.get(), inquiry.get());
    // The order matters: account, platform, buyer, inquiry. The first test reads the expected
    // message_id from the last element.
    Ref<TRcResPath> path =
        TRcResPath::Create({accountPath->At(0), TRcResId::Create(rtPlatform, "Alibaba"),
                            TRcResId::Create(rtBuyer, "bob@example.org"), inquiry->ResId()});

    auto mail = TRcMailComplex::Create();
    mail->BuildEmptyWithRawNoVaild();
    TMyIdMessage& header = mail->MessageHeader();
    header.Subject = kTitle;
    header.From = {{"Trader", "trader@example.com"}};
    header.To = aTo;
    header.Bcc = aBcc;
    // Comes after the fields are set, since it writes the header as it stands now.
    mail->MessageHeaderSaveToFile();
    mail->NoCidHtmlBody()->WriteHtmlContent("<html><body><p>Our quote</p></body></html>");
    // Derived from the body written just above, so the two calls cannot change places.
    mail->MakeCidHtmlBodyByNoCidHtmlBody();
    for (const TAttachment& a : aAttachments) {
      const std::string file = TempFile(a.Name);
      orvane::test::WriteFile(file, "");
      // Grows the empty file to the wanted size, filled with zeros, so that no buffer of 20 MiB is
      // needed. resize_file needs an existing file, hence the empty write before it.
      fs::resize_file(vostra::platform::PathFromUtf8(file), a.Size);
      mail->AttachmentFileList()->Add(
          TRcMailComplexAttachmentFile::Create(file, a.Name, false).get());
    }
    // Last, once header, bodies and attachments are complete.
    InquiryManager()->SaveMailComplex(path.get(), mail.get());
    return path;
  }
  Ref<TRcResPath> SaveReply() { return SaveReply({{"Bob", "bob@example.org"}}, {}); }

  // The job gets a plain pointer to the observable, which the fixture keeps alive for the whole
  // test. Mode 1 is what the sending tests use; mode 3 is refused.
  Ref<TRcSendMessageToCloudRunable> Runable(TRcResPath* aPath, std::uint8_t aMode = 1) {
    return TRcSendMessageToCloudRunable::Create(kTask, FObservable.get(), aMode, aPath);
  }
  // Runs the job on the test's own thread, so it is over when this returns and the checks can
  // follow at once.
  void Send(TRcResPath* aPath) { Runable(aPath)->Run(); }

  static int StateOf(TRcResPath* aPath) { return InquiryManager()->GetInquiry(aPath)->State(); }

  // What a failed item shows: the task error and OnError.
  static Strings FailureLines(const std::string& aText) {
    // The format is put together first: the sending text, which takes the 1, then the language's
    // word for an error and ": %s", which takes aText. Both lines end in the same error text.
    return {"TaskError 9 " +
                vostra::SafeSprintf(Text(kLangSendingMail) + LanguageManager()->Error() + ": %s", 1,
                                    aText),
            "OnError TRcSendCallBack " + aText};
  }
  // Puts the TaskError lines before the OnError lines, whatever order they came in, to match
  // FailureLines. An empty result means that neither event was recorded.
  Strings Failures() const {
    Strings lines = FRecorder->Lines("TaskError");
    for (const std::string& line : FRecorder->Lines("OnError")) lines.push_back(line);
    return lines;
  }

  // Must stay declared before FRecorder: members are initialised in the order of declaration, and
  // the recorder's initialiser registers with this one.
  Ref<TRcMailSendReceiveObservable> FObservable = vostra::MakeRef<TRcMailSendReceiveObservable>();
  Ref<SendReceiveRecorder> FRecorder = [this] {
    auto recorder = vostra::MakeRef<SendReceiveRecorder>();
    FObservable->RegisterObserver(recorder);
    return recorder;
  }();
};

}  // namespace

TEST_F(SendInquiryTest, BigAttachmentsBecomeLinksAndTheMailGoesOutWithoutItsBcc) {
  // big.doc has 20,971,521 bytes, one more than 20 MiB (20 * 1,048,576 = 20,971,520), and becomes
  // a link. small.pdf with 1000 bytes stays inside the mail.
  Service().On(kSend, FakeReply::Json(R"({"result":1})"));
  auto path =
      SaveReply({{"Bob", "bob@example.org"}, {"", "ann@example.org"}},
                {{"Boss", "boss@example.com"}}, {{"small.pdf", 1000}, {"big.doc", 20'971'521}});

  Send(path.get());

  EXPECT_EQ(Failures(), Strings{});
  EXPECT_EQ(FRecorder->Lines("OnSuccess"), Strings{"OnSuccess TRcSendCallBack"});
  EXPECT_EQ(StateOf(path.get()), 1);
  EXPECT_EQ(FRecorder->Lines("Switch"), Strings{"Switch 9 1/1 1"});
  EXPECT_EQ(FRecorder->Lines("Subject"),
            Strings{"Subject 9 " + vostra::SafeSprintf(kTextUploadingBigAttachment, "big.doc")});
  EXPECT_EQ(FRecorder->Lines("Desc"), Strings{std::string("Desc 9 ") + kTitle});
  // Compared as a whole list, so order and repeats count: text 6050 comes twice at the end.
  EXPECT_EQ(FRecorder->Lines("Info"),
            (Strings{"Info 9 " + Text(6036), "Info 9 " + FormatText(6051, 1),
                     "Info 9 " + FormatText(6052, 1),
                     "Info 9 " + vostra::SafeSprintf("    " + Text(6054) + ": %s", kTitle),
                     "Info 9 " + Text(6055), "Info 9 " + Text(6050), "Info 9 " + Text(6050)}));
  EXPECT_EQ(FRecorder->Lines("Activity"),
            (Strings{"ActivityBegin 9 " + Text(6036), "ActivityEnd 9"}));

  // The big attachment went first, then the mail, whose copy has no Bcc.
  auto uploads = Files().Requests(kUpload);
  ASSERT_EQ(uploads.size(), 2u);
  EXPECT_EQ(uploads[0].Parts.at(1).FileName, "big.doc");
  EXPECT_EQ(uploads[0].Parts.at(1).Content.size(), 20'971'521u);
  EXPECT_EQ(uploads[1].Parts.at(1).FileName, "eml.eml");
  const std::string sent = uploads[1].Parts.at(1).Content;
  // The line end in front ties the search to the start of a line, where a field begins. The same
  // search for To must succeed, which shows that it does find fields.
  EXPECT_EQ(sent.find("\nBcc:"), std::string::npos);
  EXPECT_NE(sent.find("\nTo:"), std::string::npos);
  auto mail = MailOf(sent);
  ASSERT_EQ(mail->AttachmentFileList()->GetCount(), 1);
  EXPECT_EQ(mail->AttachmentFileList()->GetItem(0)->RealFileName(), "small.pdf");
  const std::string body = mail->NoCidHtmlBody()->ReadHtmlContent();
  // The box with the links follows directly after the text the editor saved.
  EXPECT_NE(body.find("<p>Our quote</p><div class=\"attachbox\">"), std::string::npos) << body;
  EXPECT_NE(body.find("realName=big.doc"), std::string::npos) << body;

  // The local raw mail keeps the blind copy; the service is told of it.
  int rawWithBcc = 0;
  // Searches the subfolders too and asks for at least one match, so the test depends neither on
  // where the engine keeps the raw mail nor on how many copies there are.
  for (const auto& entry : fs::recursive_directory_iterator(TempFileManager()->TempFolder()))
    if (entry.path().extension() == ".eml" &&
        orvane::test::ReadFile(entry.path()).find("\nBcc: Boss <boss@example.com>") !=
            std::string::npos)
      ++rawWithBcc;
  EXPECT_GE(rawWithBcc, 1);

  auto posts = Service().Requests(kSend);
  ASSERT_EQ(posts.size(), 1u);
  Strings fields;
  for (const auto& part : posts[0].Parts) fields.push_back(part.Name + "=" + part.Content);
  const std::string id = path->At(path->Count() - 1)->Id();
  EXPECT_EQ(fields, (Strings{
                        "email_title=%E5%9B%9E%E5%A4%8D%3A%20%E6%8A%A5%E4%BB%B7%E5%8D%95",
                        "source_language=1",
                        "target_language=2",
                        "client_type=1",
                        "user_email=trader%40example.com",
                        "user_email=trader%40example.com",
                        "to_email=bob%40example.org%3B%20ann%40example.org",
                        "cc_email=",
                        "bcc_email=boss%40example.com",
                        "nassoneshow=0",
                        "message_id=" + id,
                        "mail_info=" + vostra::PercentEncode(UploadReply(uploads[1]).Body),
                    }));
}

// Each upload reports against its own file's size, also after a larger one.
TEST_F(SendInquiryTest, EachUploadsProgressEndsAtItsOwnSize) {
  Service().On(kSend, FakeReply::Json(R"({"result":1})"));
  // One byte over 20 MiB, and 22 << 20 is 23,068,672; both files are big enough to be uploaded on
  // their own.
  const std::int64_t small = 20'971'521;
  const std::int64_t large = 22 << 20;
  auto path = SaveReply({{"", "bob@example.org"}}, {},
                        {{"small.doc", static_cast<std::uintmax_t>(small)},
                         {"large.zip", static_cast<std::uintmax_t>(large)}});

  Send(path.get());

  ASSERT_EQ(Failures(), Strings{});
  const auto progress = FRecorder->Progress();
  // Looks for a report where sent equals total. Had the total of the large file been kept for the
  // small one, the pair (20971521, 20971521) would be missing.
  for (const std::int64_t size : {large, small}) {
    EXPECT_NE(std::find(progress.begin(), progress.end(), std::make_pair(size, size)),
              progress.end())
        << size;
  }
}

TEST_F(SendInquiryTest, TheWireShowsSevenBitPartsWithEncodedValues) {
  // Takes the place of the service fake, because this test reads the request's raw text, with the
  // request line and the headers of each part.
  RawRequestCapture capture(RawRequestCapture::JsonReply(R"({"result":1})"));
  // Builds the sandbox anew with the capture's address in its configuration. The reply has to be
  // saved after this, since the earlier sandbox is gone.
  Start(capture.Url("/Quellin/"));
  Files().OnCall(kUpload, &UploadReply);
  auto path = SaveReply();

  Send(path.get());

  ASSERT_EQ(capture.Requests().size(), 1u);
  const std::string request = capture.Requests()[0];
  // rfind with position 0 can match only at the start, so this asks whether the request begins
  // with that line.
  EXPECT_EQ(request.rfind("POST /Quellin/mailOprAction!sendMailInfo.action HTTP/1.1\r\n", 0), 0u);
  auto parts = RawRequestCapture::MultipartParts(request);
  // The same twelve fields as in the first test: cc_email and bcc_email are sent even when empty.
  ASSERT_EQ(parts.size(), 12u);
  for (const auto& part : parts)
    EXPECT_NE(part.Headers.find("Content-Transfer-Encoding: 7bit\r\n"), std::string::npos)
        << part.Headers;
  EXPECT_NE(parts[0].Headers.find("name=\"email_title\""), std::string::npos);
  EXPECT_EQ(parts[0].Content, "%E5%9B%9E%E5%A4%8D%3A%20%E6%8A%A5%E4%BB%B7%E5%8D%95");
  EXPECT_EQ(StateOf(path.get()), 1);
}

TEST_F(SendInquiryTest, EachFailureReachesTheObserversTwiceAndSetsTheState) {
  const std::string formatError = Text(kTextIdReplyFormat);
  struct Case {
    const char* Name;
    std::vector<FakeReply> Uploads;  // queued before the default answer
    std::optional<FakeReply> Service;
    std::vector<TAttachment> Attachments;
    // A refusal number that has a language text is shown as that text, as with 6123; an unknown
    // one, 7777, is shown as it came.
    std::string Error;
    // 2 when the mail's own upload fails with a code or the service answers in JSON without
    // accepting. It stays 0 when a reply is not JSON, when the post gets no usable answer, or when
    // a big attachment fails before the mail's turn.
    int State;
    // 0 when an upload fails, because the post needs the upload's reply. The dropped post counts
    // 1, so it is not sent a second time.
    std::size_t Posts;
  } cases[] = {
      {"upload 500",
       {FakeReply::Text(500)},
       std::nullopt,
       {},
       vostra::SafeSprintf(kTextUploadFailed, 3, "500 Internal Server Error"),
       2,
       0},
      {"upload without guId",
       {FakeReply::Json(R"({"fileName":"eml.eml"})")},
       std::nullopt,
       {},
       vostra::SafeSprintf(kTextUploadFailed, 4, kTextUploaderNoGuId),
       2,
       0},
      {"upload not JSON",
       {FakeReply::Html("<html>busy</html>")},
       std::nullopt,
       {},
       formatError,
       0,
       0},
      {"big attachment upload 500",
       {FakeReply::Text(500)},
       std::nullopt,
       {{"big.zip", 21 << 20}},
       vostra::SafeSprintf(kTextUploadFailed, 3, "500 Internal Server Error"),
       0,
       0},
      {"refused 6123", {}, FakeReply::Json(R"({"result":0,"info":"6123"})"), {}, Text(6123), 2, 1},
      {"refused, unknown number",
       {},
       FakeReply::Json(R"({"result":0,"info":"7777"})"),
       {},
       "7777",
       2,
       1},
      {"result 2", {}, FakeReply::Json(R"({"result":2})"), {}, formatError, 2, 1},
      {"HTML reply",
       {},
       FakeReply::Html("<html><body>gateway</body></html>"),
       {},
       formatError,
       0,
       1},
      // The error text names the post's own failure: the client's last reply.
      {"no reply", {}, FakeReply::Text(503), {}, "503 Service Unavailable", 0, 1},
      {"a dropped post", {}, FakeReply::Drop(R"({"result":1})", 2), {}, formatError, 0, 1},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new sandbox for each case, but the two fake servers live on through the loop.
    Start(Service().BaseUrl() + "/");
    Files().OnCall(kUpload, &UploadReply);
    // Queued answers are used up before the default one. With a big attachment the first upload is
    // the attachment, so the 500 hits that and not the mail.
    for (FakeReply& reply : c.Uploads) Files().Then(kUpload, reply);
    if (c.Service) Service().Then(kSend, *c.Service);
    auto path = SaveReply({{"", "bob@example.org"}}, {}, c.Attachments);
    // The server's count runs on over the cases, so each one is measured from where it starts.
    const std::size_t posts = Service().Count(kSend);
    FRecorder->Clear();

    Send(path.get());

    EXPECT_EQ(Failures(), FailureLines(c.Error));
    EXPECT_EQ(FRecorder->Lines("OnSuccess"), Strings{});
    EXPECT_EQ(StateOf(path.get()), c.State);
    EXPECT_EQ(Service().Count(kSend) - posts, c.Posts);
    // The closing line comes after a failure just as after a success.
    EXPECT_EQ(FRecorder->Lines("Info").back(), "Info 9 " + Text(6050));
  }
}

TEST_F(SendInquiryTest, WithoutRecipientsNothingGoesOutAndTheStateStays) {
  auto path = SaveReply({}, {});
  Send(path.get());
  EXPECT_EQ(Files().Count(kUpload), 0u);
  EXPECT_EQ(Service().Count(kSend), 0u);
  EXPECT_EQ(StateOf(path.get()), 0);
  EXPECT_EQ(Failures(), Strings{});
  // The job reports success although nothing was sent, so OnSuccess alone does not prove that a
  // mail went out; the state does.
  EXPECT_EQ(FRecorder->Lines("OnSuccess"), Strings{"OnSuccess TRcSendCallBack"});
  // A blind copy alone is a recipient.
  auto bccOnly = SaveReply({}, {{"", "boss@example.com"}});
  // Set up only now, as the first send must not get as far as the service.
  Service().On(kSend, FakeReply::Json(R"({"result":1})"));
  Send(bccOnly.get());
  EXPECT_EQ(StateOf(bccOnly.get()), 1);
}

TEST_F(SendInquiryTest, CancelDuringASlowUploadGivesNoErrorEvent) {
  std::promise<void> arrived;
  std::promise<void> release;
  // Shared, because the handler keeps its own copy and a plain future cannot be copied.
  std::shared_future<void> released = release.get_future().share();
  Files().OnCall(kUpload, [&arrived, released](const FakeRequest& aRequest) {
    // A promise can be set once. The reply has no attachments, so the mail is the one upload
    // expected here.
    arrived.set_value();
    released.wait();
    return UploadReply(aRequest);
  });
  auto path = SaveReply();
  auto runable = Runable(path.get());

  // Run blocks while the server holds its answer back, so it needs a thread of its own.
  std::thread job([&] { runable->Run(); });
  // Makes sure the upload has reached the server, so the cancel meets a waiting request and not a
  // job that has yet to start.
  arrived.get_future().wait();
  runable->Cancel();
  // Joined before the answer is released: the job can end only through the cancel, and would hang
  // here if the cancel did not reach the upload.
  job.join();
  // The handler has to be let go before the server is stopped, and the server stopped before
  // arrived, which the handler refers to, goes out of scope.
  release.set_value();
  Files().Stop();

  EXPECT_TRUE(runable->NeedCancel());
  EXPECT_EQ(Failures(), Strings{});
  EXPECT_EQ(FRecorder->Lines("OnSuccess"), Strings{});
  EXPECT_EQ(Service().Count(kSend), 0u);
  EXPECT_EQ(FRecorder->Lines("Info").back(), "Info 9 " + Text(6050));
  // The cancel text is the last line but one, before the closing 6050. With fewer than two lines
  // the index wraps round and at() throws.
  EXPECT_EQ(FRecorder->Lines("Info").at(FRecorder->Lines("Info").size() - 2),
            "Info 9 " + Text(6053));
}

TEST_F(SendInquiryTest, RegisteredForTheSendJobsAndRefusingOtherModesAndPaths) {
  auto path = SaveReply();
  Ref<IRunable> made = TRunableFactory::Registered().Make(TRunableKind::SendInquiry, kTask,
                                                          path.get(), FObservable.get(), 1);
  // Checks the registered type; this job is made but not run.
  EXPECT_NE(dynamic_cast<TRcSendMessageToCloudRunable*>(made.get()), nullptr);

  // Two refusals: a mode that is not supported, then a path that lacks the account in front. Each
  // gives one TaskError, and neither gets as far as an upload.
  Runable(path.get(), 3)->Run();
  auto platformOnly = TRcResPath::Create({TRcResId::Create(rtPlatform, "Alibaba")});
  Send(platformOnly.get());
  const Strings errors = FRecorder->Lines("TaskError");
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find(vostra::SafeSprintf(kTextSendModeUnsupported, 3)), std::string::npos);
  EXPECT_NE(errors[1].find(AccountPrefixedPathError(platformOnly.get())), std::string::npos)
      << errors[1];
  EXPECT_EQ(Files().Count(kUpload), 0u);
  EXPECT_EQ(StateOf(path.get()), 0);
}

TEST_F(SendInquiryTest, TheMailThreadSendsAQueuedReplyAndItsCancelStopsTheUpload) {
  Service().On(kSend, FakeReply::Json(R"({"result":1})"));
  // The driver has observers of its own, so the fixture's recorder, registered with FObservable,
  // would not hear these events.
  auto recorder = vostra::MakeRef<SendReceiveRecorder>();
  ServerDriver()->RegisterObserver(recorder);
  auto sent = SaveReply();
  ServerDriver()->PrioritySendInquiry(sent.get());
  // The driver works on its own thread; the checks have to wait until it reports the end.
  ASSERT_TRUE(recorder->WaitForLine("ProcessEnd"));
  EXPECT_EQ(recorder->Lines("OnSuccess"), Strings{"OnSuccess TRcSendCallBack"});
  EXPECT_EQ(StateOf(sent.get()), 1);

  // The driver's cancel reaches the upload that waits for its reply.
  std::promise<void> arrived;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  // Replaces the default answer, which is possible only after the first send is through, as that
  // one would otherwise be held back too.
  Files().OnCall(kUpload, [&arrived, released](const FakeRequest& aRequest) {
    arrived.set_value();
    released.wait();
    return UploadReply(aRequest);
  });
  auto stopped = SaveReply();
  // Without this the ProcessEnd of the first send would satisfy the wait below at once.
  recorder->Clear();
  ServerDriver()->PrioritySendInquiry(stopped.get());
  arrived.get_future().wait();
  ServerDriver()->Cancel();
  // Reached while the answer is still held back, so the end must come from the cancel.
  ASSERT_TRUE(recorder->WaitForLine("ProcessEnd"));
  ServerDriver()->UnRegisterObserver(recorder);
  release.set_value();
  Files().Stop();

  EXPECT_EQ(recorder->Lines("TaskError"), Strings{});
  EXPECT_EQ(recorder->Lines("OnError"), Strings{});
  EXPECT_EQ(recorder->Lines("OnSuccess"), Strings{});
  const Strings info = recorder->Lines("Info");
  // Compares just the end of the line, because the task number in front is the driver's and not
  // kTask.
  EXPECT_TRUE(std::any_of(info.begin(), info.end(), [](const std::string& aLine) {
    return aLine.ends_with(" " + Text(kLangSendCancelled));
  })) << ::testing::PrintToString(info);
  EXPECT_EQ(Service().Count(kSend), 1u) << "only the first reply was posted";
}
