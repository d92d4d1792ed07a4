// The mail engine end to end on one machine: the built orvane-standin runs as
// a child process and writes the addresses of a temporary program folder; the
// engine and the business root come up in the program's order over them; the
// demo logs in and the engine's jobs and direct requests run against the
// stand-in, whose state.json shows what it received.

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "biz/BusinessManager.h"
#include "biz/account/AccountManager.h"
#include "framework/core/Json.h"
#include "framework/platform/Paths.h"
#include "framework/server/HttpClient.h"
#include "framework/server/JsonObj.h"
#include "framework/util/IniFile.h"
#include "inquiry/account/AccountManager.h"
#include "inquiry/config/ConfigManager.h"
#include "inquiry/inquiry/InquiryMailManager.h"
#include "inquiry/inquiry/InquiryManager.h"
#include "inquiry/mail/MailComplex.h"
#include "inquiry/mail/MailComplexFile.h"
#include "inquiry/server/ServerDriver.h"
#include "tests/standin/ChildProcess.h"
#include "tests/support/TestEnv.h"
#include "tests/support/biz/LoginAccount.h"
#include "tests/support/mail/MailRoot.h"
#include "tests/support/mail/SendReceiveRecorder.h"
#include "tests/support/standin/StandinServer.h"

namespace orvane::test {
namespace {

namespace fs = std::filesystem;
using inquiry::TRcResPath;
using vostra::Ref;
using vostra::TJSONValue;

// A guard against a job that never ends, not a measure of speed.
constexpr std::chrono::seconds kJobTime{60};

// The address and the password are written out again in the seed below, and the address also in
// RawMail. Change them together, or the binding step no longer matches the seeded mail account.
constexpr const char* kMailAddress = "demo@orvane.example";
constexpr const char* kMailPassword = "e2e-mail-1234";

// Two inquiries of the demo (one with a source and a translated mail, one
// notice without mails) and two cloud mails of its mail account.
constexpr const char* kSeed = R"({
  "users": [{
    "userId": "10001", "password": "demo1234", "user": {"account": "demo", "email": "demo@orvane.example"},
    "userProfile": {"email": "demo@orvane.example"},
    "inquiries": [
      {"inqueryId": "E2E-1", "category": 0, "subCategory": 0, "direction": 1, "platformId": "S-2001",
       "platformType": "1", "buyer": "maria@buyer.example", "state": 0,
       "sourceTitle": "Quote for LP-6060", "targetTitle": "LP-6060 报价", "sourceLanguage": 2,
       "targetLanguage": 1, "sourceMail": "inquiry-source.eml", "targetMail": "inquiry-target.eml",
       "createDate": "2024-12-02 16:15:00"},
      {"inqueryId": "E2E-2", "category": 1, "subCategory": 0, "platformId": "S-2001",
       "platformType": "1", "sourceTitle": "Store notice", "targetTitle": "店铺通知",
       "createDate": "2024-12-03 09:00:00"}
    ]
  }],
  "mailAccounts": [{"email": "demo@orvane.example", "password": "e2e-mail-1234", "cloudMails": [
    {"mail_id": "CM-1", "send_type": 2, "platformId": "S-2001", "title": "Samples", "target_title": "样品",
     "send_date": "2024-12-04 15:30:00", "send_email": "Anna <anna@buyer.example>",
     "to_email": "demo@orvane.example", "source_language": 3, "sourceMail": "cloud-source.eml",
     "targetMail": "cloud-target.eml", "isRead": "1"},
    {"mail_id": "CM-2", "send_type": 2, "platformId": "S-2001", "title": "认证", "target_title": "认证",
     "send_date": "2024-12-05 10:45:00", "send_email": "Chen <chen@buyer.example>",
     "to_email": "demo@orvane.example", "source_language": 1, "targetMail": "cloud-target.eml",
     "isRead": "2"}
  ]}]
})";

// Makes a small HTML mail as raw text. Lines end in CRLF and an empty line parts the header from
// the body, as the mail format demands. The body is sent as 8bit because some of the texts are
// Chinese in UTF-8.
std::string RawMail(const std::string& aFrom, const std::string& aSubject,
                    const std::string& aHtml) {
  // The Message-ID takes the first four characters of the subject: "Quote for LP-6060" gives
  // "Quot". Subjects that begin alike share an id, as the two "Samples" mails do, and a subject
  // with a blank among its first four characters would put that blank into the id.
  return "From: " + aFrom + "\r\nTo: demo@orvane.example\r\nSubject: " + aSubject +
         "\r\nDate: Mon, 02 Dec 2024 09:15:00 +0100\r\nMessage-ID: <" + aSubject.substr(0, 4) +
         "@buyer.example>\r\nMIME-Version: 1.0\r\nContent-Type: text/html; charset=UTF-8\r\n"
         "Content-Transfer-Encoding: 8bit\r\n\r\n<html><body>" +
         aHtml + "</body></html>\r\n";
}

class EngineEndToEnd : public ::testing::Test {
 protected:
  EngineEndToEnd() {
    fs::create_directories(FRun / "mail");
    WriteFile(FRun / "seed.json", kSeed);
    WriteFile(FRun / "mail" / "inquiry-source.eml",
              RawMail("Maria <maria@buyer.example>", "Quote for LP-6060",
                      "<p>Please quote 2,000 pieces of LP-6060.</p>"));
    WriteFile(FRun / "mail" / "inquiry-target.eml",
              RawMail("Maria <maria@buyer.example>", "LP-6060 quote (translated)",
                      "<p>请报 2,000 件 LP-6060 的价格。</p>"));
    WriteFile(FRun / "mail" / "cloud-source.eml",
              RawMail("Anna <anna@buyer.example>", "Samples", "<p>Thanks for the samples.</p>"));
    WriteFile(
        FRun / "mail" / "cloud-target.eml",
        RawMail("Anna <anna@buyer.example>", "Samples (translated)", "<p>感谢寄来样品。</p>"));
  }

  // The stand-in as scripts/run starts it, on the program folder's files.
  void StartStandin() {
    const fs::path program = FRoot.Biz().ProgramFolder();
    FStandin = std::make_unique<ChildProcess>(
        std::vector<std::string>{ORVANE_STANDIN_PROGRAM, "--port", "0", "--port-file",
                                 (FRun / "port").string(), "--seed", (FRun / "seed.json").string(),
                                 "--state", (FRun / "state").string(), "--app-config",
                                 (program / "AppConfig.Ini").string(), "--orvane-cfg",
                                 (program / "Orvane.cfg").string()},
        FRun / "standin.log");
    // Also stops waiting when the process has died, so a failed start is reported at once with its
    // log and not after the full 60 seconds.
    ASSERT_TRUE(
        WaitUntil([&] { return fs::exists(FRun / "port") || !FStandin->Running(); }, kJobTime));
    ASSERT_TRUE(FStandin->Running()) << ReadFile(FRun / "standin.log");
    const std::string port = ReadFile(FRun / "port");
    FRootUrl = "http://127.0.0.1:" + port.substr(0, port.find('\n')) + "/";
  }

  // The program's order: the engine over Orvane.cfg, then the business root
  // over AppConfig.Ini; then the home page's login and the engine's account.
  void StartEngineAndLogIn() {
    FRoot.Start();
    FRoot.Biz().Start();
    // Registered before any job is queued, so the recorder sees the first job from its beginning.
    inquiry::ServerDriver()->RegisterObserver(FJobs);

    auto* accounts = biz::BizAccountManager();
    auto user = biz::TAccountManager::CreateRealAccount();
    user->ORealAccount()->Account = StandinServer::DemoUser;
    // The login takes the token made from the password, not the plain text. The same token is
    // saved with the login account below.
    user->ORealAccount()->Password = StandinServer::Token(StandinServer::DemoPassword);
    std::string realId;
    // Returns 0 on success and fills in realId, which the next lines need; hence the fatal checks.
    ASSERT_EQ(accounts->VerifyRealAccount(user, realId), 0);
    ASSERT_EQ(realId, StandinServer::DemoUserId);
    // The order matters: the engine is told which account is logged in, then refreshes its own
    // account from that, and only then is its path read. All later steps work below FAccount.
    inquiry::ConfigManager()->SetAccountPath(
        SaveLoginAccount(realId, StandinServer::Token(StandinServer::DemoPassword)));
    inquiry::ConfigManager()->RefreshInquiryAccount();
    FAccount = inquiry::ConfigManager()->AccountResPath();
    ASSERT_TRUE(FAccount);
  }

  // What the stand-in received; nothing before its first change.
  TJSONValue State() const {
    // The file is read afresh on each call, so a caller gets the state of that moment. Keep the
    // result in a variable when several checks should look at the same snapshot.
    const fs::path file = FRun / "state" / "state.json";
    return fs::exists(file) ? vostra::ParseJson(ReadFile(file)) : TJSONValue::object();
  }

  // Runs one queued job to its end; the errors it reported.
  template <class F>
  std::vector<std::string> RunJob(F aQueue) {
    // Without this, the wait below could be satisfied by the "TaskEnd" line of the job before.
    FJobs->Clear();
    aQueue();
    // Not fatal: after a timeout the errors recorded so far are still returned, which helps to
    // explain the hang.
    EXPECT_TRUE(FJobs->WaitForLine("TaskEnd ", kJobTime))
        << "no job ended within " << kJobTime.count() << " s";
    std::vector<std::string> errors;
    for (const std::string& line : FJobs->Lines()) {
      // Lines behind the first end mark don't belong to the awaited job and are left out.
      if (line.starts_with("TaskEnd ")) break;
      // Returning the lines themselves lets callers compare with an empty list, so a failure
      // prints what went wrong.
      if (line.starts_with("TaskError ") || line.starts_with("Error ") ||
          line.starts_with("OnError "))
        errors.push_back(line);
    }
    return errors;
  }

  Ref<TRcResPath> InquiryPath(const std::string& aCloudMessageId) {
    auto inquiry =
        inquiry::InquiryManager()->GetInquiryByCloudMessageid(FAccount.get(), aCloudMessageId);
    if (!inquiry) return nullptr;
    return FAccount->Append(inquiry->ResId());
  }

  // A missing mail gives an empty string, so a text search in it fails as an ordinary check and
  // not through a null access.
  static std::string HtmlOf(const Ref<inquiry::TRcMailComplex>& aMail) {
    return aMail ? aMail->NoCidHtmlBody()->ReadHtmlContent() : std::string();
  }

  // Step 1: the list stores both inquiries of the demo.
  Ref<TRcResPath> TheInquiryListIsStored() {
    // The job has ended when RunJob returns, so the lookups below read what it stored.
    EXPECT_EQ(RunJob([&] { inquiry::ServerDriver()->PriorityReceiveInquiry(FAccount.get()); }),
              std::vector<std::string>{});
    auto* inquiries = inquiry::InquiryManager();
    auto first = inquiries->GetInquiryByCloudMessageid(FAccount.get(), "E2E-1");
    auto notice = inquiries->GetInquiryByCloudMessageid(FAccount.get(), "E2E-2");
    EXPECT_TRUE(first && notice);
    // A function that returns a value can't use the fatal ASSERT macros, so it returns null and
    // the test body asserts on that.
    if (!first || !notice) return nullptr;
    EXPECT_EQ(first->State(), 1);
    EXPECT_EQ(first->UserId(), StandinServer::DemoUserId);
    EXPECT_EQ(first->TarMessageTitle(), "LP-6060 报价");
    EXPECT_EQ(first->SrcUrl(), FRootUrl + "Parvex/mail/inquiry-source.eml");
    EXPECT_EQ(notice->MessageCategory(), 1);
    // The path of the first inquiry is handed on to the steps that load its mails and mark it as
    // read.
    return FAccount->Append(first->ResId());
  }

  // Step 2: one inquiry's two mails, as the viewer loads them.
  void BothMailsOfTheInquiryAreStored(TRcResPath* aInquiry) {
    EXPECT_EQ(RunJob([&] { inquiry::ServerDriver()->PriorityReceiveOneInquiry(aInquiry); }),
              std::vector<std::string>{});
    auto* inquiries = inquiry::InquiryManager();
    auto source = inquiries->LoadMailComplex(aInquiry);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->MessageHeader().Subject, "Quote for LP-6060");
    EXPECT_NE(HtmlOf(source).find("Please quote 2,000 pieces"), std::string::npos)
        << HtmlOf(source);
    // The translation is a record of its own. The inquiry carries that record's id, and appending
    // it to the account path gives the path to load it by. The inquiry is read again because the
    // job may have changed it since step 1.
    auto stored = inquiries->GetInquiry(aInquiry);
    ASSERT_TRUE(stored && stored->RelatedId());
    // The temporary path lives until the end of this full expression, so the raw pointer stays
    // valid during the call but must not be kept.
    auto translated = inquiries->LoadMailComplex(FAccount->Append(stored->RelatedId()).get());
    ASSERT_TRUE(translated);
    EXPECT_NE(HtmlOf(translated).find("请报 2,000 件"), std::string::npos) << HtmlOf(translated);
  }

  // Step 3: a reply with a 21 MiB attachment and a Bcc is sent; the raw
  // mail the service got has no Bcc, and the box's link serves the file.
  void AReplyWithABigAttachmentIsSent() {
    auto reply = inquiry::TInquiryManager::CreateInquiry();
    reply->SetPlatformId("S-2001");
    reply->SetPlatformType("1");
    reply->SetBuyer("maria@buyer.example");
    reply->SetMessageTitle("Re: Quote for LP-6060");
    reply->SetSourceLanguage(1);
    reply->SetTargetLanguage(2);
    // Saving comes first because it yields the path under which the mail is saved below and by
    // which the job finds both.
    Ref<TRcResPath> path = inquiry::InquiryManager()->SaveInquiry(FAccount.get(), reply.get());

    auto mail = inquiry::TRcMailComplex::Create();
    mail->BuildEmptyWithRawNoVaild();
    inquiry::TMyIdMessage& header = mail->MessageHeader();
    header.Subject = "Re: Quote for LP-6060";
    header.From = {{"王晓明", kMailAddress}};
    header.To = {{"Maria", "maria@buyer.example"}};
    // This recipient has to reach the service as a form field while staying out of the mail's
    // header; both are checked below.
    header.Bcc = {{"", "boss@orvane.example"}};
    mail->NoCidHtmlBody()->WriteHtmlContent(
        "<html><body><p>Dear Maria, our quotation is attached.</p></body></html>");
    // Called after the HTML has been written, since it works from that body. The cloud mail in
    // step 5 keeps to the same order.
    mail->MakeCidHtmlBodyByNoCidHtmlBody();
    // Sparse: 21 MiB on the wire, next to nothing on the disk.
    constexpr std::uintmax_t kBig = 21u * 1024u * 1024u;
    const fs::path catalogue = FRun / "catalogue.zip";
    WriteFile(catalogue, "");
    // resize_file needs an existing file, hence the empty write above. The bytes added read as
    // zero, which the download check at the end relies on.
    fs::resize_file(catalogue, kBig);
    mail->AttachmentFileList()->Add(
        inquiry::TRcMailComplexAttachmentFile::Create(catalogue.string(), "catalogue.zip", false)
            .get());
    inquiry::InquiryManager()->SaveMailComplex(path.get(), mail.get());

    EXPECT_EQ(RunJob([&] { inquiry::ServerDriver()->PrioritySendInquiry(path.get()); }),
              std::vector<std::string>{});
    // The inquiry is fetched again, because the job updates the stored record and not the object
    // built above.
    EXPECT_EQ(inquiry::InquiryManager()->GetInquiry(path.get())->State(), 1);

    // Copied into a value, since the object returned by State() is gone after this statement. The
    // type and the size are checked before anything is indexed, as the state may have no such
    // entry yet.
    const TJSONValue sent = State()["sentMails"];
    ASSERT_TRUE(sent.is_array() && sent.size() == 1) << sent.dump();
    std::vector<std::pair<std::string, std::string>> fields;
    // The fields are stored as an array of [name, value] pairs, not as an object, so they keep
    // their order.
    for (const TJSONValue& pair : sent[0]["fields"]) fields.emplace_back(pair[0], pair[1]);
    // Returns the first field of that name. The marker text for an absent field makes a failed
    // comparison tell it apart from an empty value.
    auto field = [&](const std::string& aName) {
      for (const auto& [name, value] : fields)
        if (name == aName) return value;
      return std::string("<missing>");
    };
    EXPECT_EQ(field("email_title"), "Re: Quote for LP-6060");
    EXPECT_EQ(field("bcc_email"), "boss@orvane.example");
    EXPECT_EQ(field("to_email"), "maria@buyer.example");
    const std::string raw =
        ReadFile(FRun / "state" / "files" / sent[0]["upload"].get<std::string>());
    // The header ends at the first empty line. The search for the hidden recipient is limited to
    // this part and prints it on failure.
    const std::string rawHeader = raw.substr(0, raw.find("\r\n\r\n"));
    EXPECT_NE(rawHeader.find("maria@buyer.example"), std::string::npos) << rawHeader;
    EXPECT_EQ(rawHeader.find("boss@orvane.example"), std::string::npos) << rawHeader;
    // The attachment has 22,020,096 bytes and would grow by a third in base64, so a raw mail under
    // 1,048,576 bytes can't contain it.
    EXPECT_LT(raw.size(), 1024u * 1024u) << "the big attachment went up on its own";

    // The box in the mail the buyer gets links to the file manager's copy.
    auto delivered = inquiry::TRcMailComplex::Create();
    // Plays the receiving side: an empty mail provides the raw file, the text the service got is
    // written into it, and BuildOther then works out the rest from that file.
    delivered->BuildEmptyWithEmptyRaw();
    WriteFile(vostra::platform::PathFromUtf8(delivered->Raw()->FileName()), raw);
    delivered->BuildOther();
    const std::string html = HtmlOf(delivered);
    const std::string::size_type at = html.find("href=\"http://127.0.0.1:");
    ASSERT_NE(at, std::string::npos) << html;
    // The opening href=" is six characters long, so the address starts at position at + 6. Its
    // length is the place of the closing quote minus that start.
    std::string link = html.substr(at + 6, html.find('"', at + 6) - at - 6);
    // In HTML an ampersand in an address is written as &amp;, which has to be undone before the
    // address is requested. Each pass shortens the text by four characters, so the loop ends.
    for (std::string::size_type amp; (amp = link.find("&amp;")) != std::string::npos;)
      link.replace(amp, 5, "&");
    EXPECT_TRUE(link.starts_with(FRootUrl + "FileManager/?do=d&id=")) << link;
    vostra::THttpResponse download = vostra::THttpClient().Get(link);
    EXPECT_EQ(download.Status, 200);
    EXPECT_EQ(download.Body.size(), kBig);
    // No byte other than zero was found, so the content matches the file made above and not only
    // its length.
    EXPECT_EQ(download.Body.find_first_not_of('\0'), std::string::npos);
  }

  // Step 4: the cloud mails of the bound account are stored, each with its receipt.
  void TheCloudMailsAreStoredWithReceipts() {
    // Relies on the binding made in step 6, which the test therefore runs before this one.
    EXPECT_EQ(RunJob([&] { inquiry::ServerDriver()->PriorityReceive(FAccount.get()); }),
              std::vector<std::string>{});
    auto* mails = inquiry::InquiryMailManager();
    EXPECT_TRUE(mails->QuellinUidExists(FAccount.get(), "CM-1"));
    EXPECT_TRUE(mails->QuellinUidExists(FAccount.get(), "CM-2"));
    // Compares the whole array, so an additional, repeated or reordered receipt fails too. The
    // send type is text here although the seed has it as a number. The extra parentheses keep the
    // macro from splitting the braces at their commas.
    EXPECT_EQ(State()["receipts"], (TJSONValue{{{"mail_id", "CM-1"}, {"send_type", "2"}},
                                               {{"mail_id", "CM-2"}, {"send_type", "2"}}}));
  }

  // Step 5: a cloud mail of the twin editor reaches the state "sent".
  void ACloudMailIsSent() {
    auto cloud = inquiry::TInquiryMailManager::CreateCloudMail();
    cloud->SetMailType(1);
    // The starting state of a mail waiting to be sent; the job has to move it to cmsrsSendOk.
    cloud->SetSendReciveState(inquiry::cmsrsSendToQuellin);
    cloud->SetAccountId(kMailAddress);
    cloud->SetPlatformId("S-2001");
    cloud->SetSubject("Re: Samples");
    cloud->SetFrom(kMailAddress);
    cloud->SetTto("anna@buyer.example");
    cloud->SetContactEmail("anna@buyer.example");
    cloud->SetSourceLanguage(1);
    cloud->SetTargetLanguage(3);
    // As with the reply, the record is saved first and its path then carries the mail content and
    // the job.
    Ref<TRcResPath> path =
        inquiry::InquiryMailManager()->SaveCloudMail(FAccount.get(), cloud.get());
    auto mail = inquiry::TRcMailComplex::Create();
    mail->BuildEmptyWithRawNoVaild();
    mail->MessageHeader().Subject = "Re: Samples";
    mail->MessageHeader().From = {{"", kMailAddress}};
    mail->MessageHeader().To = {{"Anna", "anna@buyer.example"}};
    mail->NoCidHtmlBody()->WriteHtmlContent("<html><body><p>Glad you like them.</p></body></html>");
    mail->MakeCidHtmlBodyByNoCidHtmlBody();
    inquiry::InquiryMailManager()->SaveMailComplex(path.get(), mail.get());

    EXPECT_EQ(RunJob([&] { inquiry::ServerDriver()->PrioritySendMail(path.get()); }),
              std::vector<std::string>{});
    EXPECT_EQ(inquiry::InquiryMailManager()->GetCloudMail(path.get())->SendReciveState(),
              inquiry::cmsrsSendOk);
    const TJSONValue sent = State()["sentMails"];
    // The reply of step 3 is entry 0, so this mail is entry 1. The count and the index both depend
    // on that step having run.
    ASSERT_TRUE(sent.is_array() && sent.size() == 2) << sent.dump();
    const TJSONValue& fields = sent[1]["fields"];
    EXPECT_EQ(fields[0], (TJSONValue{"email_title", "Re: Samples"}));
    // Looked up by name, because only the place of the title, the first field, is fixed by this
    // test.
    auto messageId = std::find_if(fields.begin(), fields.end(),
                                  [](const TJSONValue& aPair) { return aPair[0] == "message_id"; });
    ASSERT_NE(messageId, fields.end());
    // The service gets the id of the locally stored record, the last id of its path, so both sides
    // name the mail alike.
    EXPECT_EQ((*messageId)[1], path->Last()->Id());
  }

  // Step 6: the binding wizard's request and a read flag reach the stand-in.
  void BindingAndReadFlagReachTheStandin(TRcResPath* aInquiry) {
    auto* accounts = inquiry::AccountManager();
    Ref<inquiry::TRcAccount> account = accounts->GetAccount(FAccount.get());
    account->SetEmail(kMailAddress);
    account->SetName("demo");
    account->SetPop3Host("pop.orvane.example");
    account->SetPop3Port(995);
    account->SetPop3UseSsl(true);
    account->SetPop3Password(kMailPassword);
    account->SetSmtpHost("smtp.orvane.example");
    account->SetSmtpPort(465);
    account->SetSmtpUseSsl(true);
    // The account is saved locally before the request is made with the same object.
    accounts->SaveAccount(account.get());
    std::string error;
    EXPECT_TRUE(inquiry::ServerDriver()->SaveMailInfoToNorvik(account.get(), error)) << error;
    // The account's setter tells the service at once.
    account->SetReceiveMailType(inquiry::rmmForeign);

    // The seed has a single mail account, so index 0 is the one just bound. This snapshot is taken
    // after the setter above, whose effect is checked as receiveType.
    const TJSONValue bound = State()["mailAccounts"][0];
    EXPECT_EQ(bound["email"], kMailAddress);
    EXPECT_EQ(bound["receiveType"], "1");
    const TJSONValue settings = bound["settings"];
    ASSERT_TRUE(settings.is_array() && !settings.empty()) << bound.dump();
    EXPECT_EQ(settings[0], (TJSONValue{"smtp_host", "smtp.orvane.example"}));
    // Searches the raw text of the file rather than single fields, so the plain password would be
    // found under any key.
    EXPECT_EQ(ReadFile(FRun / "state" / "state.json").find(kMailPassword), std::string::npos);

    // The read report goes out on the driver's reporter thread.
    inquiry::InquiryManager()->SaveInquiryReadedFlag(aInquiry, true);
    // The call above returns before the report has arrived, so the state is polled. The size check
    // makes sure that one report was sent, for the inquiry of step 1 and no other.
    EXPECT_TRUE(WaitUntil(
        [&] {
          const TJSONValue reads = State()["readStates"];
          return reads.is_array() && reads.size() == 1 && reads[0] == "E2E-1";
        },
        kJobTime))
        << State()["readStates"].dump();
  }

  // Step 7: the business root goes down, then the engine ends cleanly; the
  // stand-in ends with exit code 0 on SIGTERM.
  void EverythingStopsCleanly() {
    inquiry::ServerDriver()->UnRegisterObserver(FJobs);
    FAccount.reset();
    FRoot.Biz().Stop();
    EXPECT_NO_THROW(FRoot.Stop());
    FStandin->Signal(SIGTERM);
    EXPECT_EQ(FStandin->WaitExit(kJobTime), 0) << ReadFile(FRun / "standin.log");
    // Read after the process has ended, so the log holds everything it wrote. It is searched for
    // the tokens, the form in which the login password was handed over.
    const std::string log = ReadFile(FRun / "standin.log");
    EXPECT_EQ(log.find(StandinServer::Token(kMailPassword)), std::string::npos);
    EXPECT_EQ(log.find(StandinServer::Token(StandinServer::DemoPassword)), std::string::npos);
  }

  // Members are destroyed in reverse order, so this folder, declared first, outlives the engine
  // root and the process handle that use files in it, even when the test stops early.
  TempDir FRun;
  MailRoot FRoot{{.StartEngine = false}};
  std::unique_ptr<ChildProcess> FStandin;
  // Ends in a slash, so service paths are appended without one.
  std::string FRootUrl;
  // Registered as an observer in the driver and also read by RunJob; its lines are cleared before
  // each job.
  Ref<SendReceiveRecorder> FJobs = vostra::MakeRef<SendReceiveRecorder>();
  Ref<TRcResPath> FAccount;
};

// Only the setup is guarded by ASSERT_NO_FATAL_FAILURE. A fatal check inside a later step ends
// that step alone, so the remaining steps still run and the shutdown takes place; one failure can
// therefore cause others behind it.
TEST_F(EngineEndToEnd, TheEngineRunsItsJobsAndRequestsAgainstTheStandinProgram) {
  // A fatal check in a helper returns only from that helper. This macro passes the failure on, so
  // the test doesn't go on without a running process.
  ASSERT_NO_FATAL_FAILURE(StartStandin());
  // The program folder's files point at the stand-in's port.
  EXPECT_EQ(vostra::TIniFile(FRoot.Biz().ProgramConfigFile()).ReadString("Server", "OrvaneUrl", ""),
            FRootUrl + "Parvex/");
  // The two files have separate readers: the business root uses AppConfig.Ini and the engine
  // Orvane.cfg. Checking both before the start shows a wrong address here and not as a failed
  // request later.
  EXPECT_EQ(vostra::TIniFile(FRoot.Biz().ProgramFolder() / "Orvane.cfg")
                .ReadString("QuellinServer", "Url", ""),
            FRootUrl + "Quellin/");
  ASSERT_NO_FATAL_FAILURE(StartEngineAndLogIn());

  Ref<TRcResPath> inquiryPath = TheInquiryListIsStored();
  // Null means that step 1 didn't find its inquiries, and the steps below need the path.
  ASSERT_TRUE(inquiryPath);
  BothMailsOfTheInquiryAreStored(inquiryPath.get());
  AReplyWithABigAttachmentIsSent();
  // The binding comes first: the service lists the cloud mails of a bound account.
  BindingAndReadFlagReachTheStandin(inquiryPath.get());
  TheCloudMailsAreStoredWithReceipts();
  ACloudMailIsSent();
  EverythingStopsCleanly();
}

}  // namespace
}  // namespace orvane::test
