/*
 * Checks the requests that the server driver sends straight to the mail service and the business
 * server, and what it makes of their replies. A local fake server plays both: a test scripts
 * replies for a path, calls the driver, then compares the recorded requests, the returned result
 * or raised text, and the captured log. The later tests cover read reports, which a background
 * thread sends in order, and use promises to hold a reply back while the driver or the whole
 * engine is stopped.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/log/Log.h"
#include "framework/util/SafeSprintf.h"
#include "inquiry/Business.h"
#include "inquiry/Texts.h"
#include "inquiry/account/AccountManager.h"
#include "inquiry/config/ConfigManager.h"
#include "inquiry/config/LanguageManager.h"
#include "inquiry/server/ServerDriver.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/Raised.h"
#include "tests/support/TestEnv.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/mail/MailRoot.h"

using namespace inquiry;
using orvane::test::FakeHttpServer;
using orvane::test::FakeReply;
using orvane::test::FakeRequest;
using orvane::test::MailRoot;
using orvane::test::RaisedText;
using vostra::Ref;

namespace {

using TFields = std::vector<std::pair<std::string, std::string>>;

constexpr const char* kSaveUserMailInfo = "/mailOprAction!saveUserMailInfo.action";
constexpr const char* kSetMailReceiveState = "/mailOprAction!setMailReceiveState.action";
constexpr const char* kSetReadState = "/desktopMessage!setReadState.action";
// A distinctive value, so that a search of the log can prove it was not written there.
constexpr const char* kPassword = "Pop3-Pass-19";

// Looks the expected text up by number in the current language, so the tests do not depend on its
// wording.
std::string Text(int aId) { return LanguageManager()->LanguageId(aId); }

using orvane::test::CapturedLog;

// Holds one fake server and one running engine per test. Start may be called again to rebuild the
// engine against another address; accounts and drivers obtained earlier belong to the engine that
// was torn down, so fetch them anew.
class DirectRequestTest : public ::testing::Test {
 protected:
  // The engine with the mail service and the business server at aUrl.
  void Start(const std::string& aUrl) {
    // Destroys the old engine first; assignment alone would build the new one while the old one is
    // still alive.
    FRoot.reset();
    FRoot = std::make_unique<MailRoot>(
        MailRoot::Options{.ServiceUrl = aUrl + "/",
                          .Business = orvane::test::BizRoot::Servers{aUrl + "/", "", ""},
                          .StartBusiness = true});
  }
  void SetUp() override { Start(FFake.BaseUrl()); }

  // An address that refuses connections.
  static std::string RefusingUrl() {
    // Starting and stopping a server yields a well-formed local address with a port on which
    // nothing listens any more, so a connection fails at once instead of timing out.
    FakeHttpServer gone;
    std::string url = gone.BaseUrl();
    gone.Stop();
    return url;
  }

  // Returns an account that is filled in but not saved. POP3 and SMTP differ in host, port and
  // SSL, so a mix-up between the two would show in the sent fields.
  static Ref<TRcAccount> BoundAccount() {
    auto account = AccountManager()->CreateNewAccount("bound");
    account->SetName("li");
    account->SetEmail("li@example.com");
    account->SetPop3Host("pop.example.com");
    account->SetPop3Port(995);
    account->SetPop3UseSsl(true);
    account->SetPop3Password(kPassword);
    account->SetSmtpHost("smtp.example.com");
    account->SetSmtpPort(25);
    account->SetSmtpUseSsl(false);
    return account;
  }
  static void SaveAccount(const std::string& aId, const std::string& aEmail) {
    auto account = AccountManager()->CreateNewAccount(aId);
    account->SetEmail(aEmail);
    AccountManager()->SaveAccount(account.get());
  }

  // Waits until the fake has had aCount requests to aPath.
  bool WaitForRequests(const char* aPath, std::size_t aCount) {
    // Needed for reports sent from the background thread, which may arrive after the posting call
    // has returned. False means that ten seconds passed without enough requests.
    return orvane::test::WaitUntil([&] { return FFake.Count(aPath) >= aCount; },
                                   std::chrono::seconds(10));
  }

  // Declared before FRoot, so the engine is destroyed while the server it talks to is still there.
  FakeHttpServer FFake;
  std::unique_ptr<MailRoot> FRoot;
};

}  // namespace

TEST_F(DirectRequestTest, SaveMailInfoSendsTheAccountsSettingsFieldByField) {
  SaveAccount("a", "a@example.com");
  SaveAccount("self", "li@example.com");
  SaveAccount("b", "b@example.com");
  SaveAccount("trader01", "");
  SaveAccount("c", "c@example.com");
  FFake.On(kSaveUserMailInfo, FakeReply::Json(R"({"result":true})"));
  auto account = BoundAccount();

  CapturedLog log;
  // Starts non-empty to show that a successful call clears the text.
  std::string error = "left over";
  ASSERT_TRUE(ServerDriver()->SaveMailInfoToNorvik(account.get(), error));
  EXPECT_EQ(error, "");
  // The language is read for each call: setLang is "1" in the first request and "2" after this
  // switch.
  LanguageManager()->SetSourceLanguage(clEnglish);
  ASSERT_TRUE(ServerDriver()->SaveMailInfoToNorvik(account.get(), error));

  auto requests = FFake.Requests(kSaveUserMailInfo);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].Method, "POST");
  EXPECT_EQ(requests[0].Target, std::string(kSaveUserMailInfo) + "?");
  // Encrypting the same password again gives the same token, so the test can compute the expected
  // field itself.
  const std::string token = ConfigManager()->EncryDes(kPassword);
  // The comparison covers the order of the fields as well as their values. The SMTP login has no
  // settings of its own here: smtp_username is the account's name and smtp_password its encrypted
  // POP3 password.
  EXPECT_EQ(requests[0].PartFields(),
            (TFields{
                {"smtp_host", "smtp.example.com"},
                {"smtp_username", "li"},
                {"smtp_password", token},
                {"smtp_auth", "1"},
                {"smtp_useremail", "li@example.com"},
                {"smtp_port", "25"},
                {"smtp_use_ssl", "0"},
                {"pop3_host", "pop.example.com"},
                {"pop3_port", "995"},
                {"pop3_use_ssl", "1"},
                {"server_verify", "1"},
                {"clientUserEmails", "a@example.com,b@example.com,c@example.com"},
                {"setLang", "1"},
            }));
  EXPECT_EQ(requests[1].PartFields().back(), (std::pair<std::string, std::string>{"setLang", "2"}));

  const std::string text = log.Text();
  EXPECT_NE(text.find(kLogSaveUserMailInfo), std::string::npos) << text;
  // Neither the plain password nor its encrypted form may reach the log, although the request
  // itself is logged.
  EXPECT_EQ(text.find(kPassword), std::string::npos);
  EXPECT_EQ(text.find(token), std::string::npos);
}

TEST_F(DirectRequestTest, SaveMailInfoTurnsEveryReplyIntoAResultAndAText) {
  // A numeric "info" is looked up as a text number, so "6123" becomes Text(6123), while other
  // words pass through unchanged. Replies that are not usable JSON, error statuses and broken
  // connections share Text(6021).
  const struct {
    const char* What;
    FakeReply Reply;
    bool Result;
    std::string Error;
  } cases[] = {
      {"accepted", FakeReply::Json(R"({"result":true})"), true, ""},
      {"refused by number", FakeReply::Json(R"({"result":false,"info":"6123"})"), false,
       Text(6123)},
      {"refused in words", FakeReply::Json(R"({"result":false,"info":"abc"})"), false, "abc"},
      {"an HTML page", FakeReply::Html("<html><body>busy</body></html>"), false, Text(6021)},
      {"a server error", FakeReply::Text(500, "oops"), false, Text(6021)},
      {"a dropped connection", FakeReply::Drop(R"({"result":true})", 5), false, Text(6021)},
  };
  // Were this text empty, the "refused by number" case could not tell a looked-up text from none.
  ASSERT_NE(Text(6123), "");
  auto account = BoundAccount();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    // Queues one reply for the next request, so each case gets its own.
    FFake.Then(kSaveUserMailInfo, c.Reply);
    std::string error;
    EXPECT_EQ(ServerDriver()->SaveMailInfoToNorvik(account.get(), error), c.Result);
    EXPECT_EQ(error, c.Error);
  }

  Start(RefusingUrl());
  std::string error;
  EXPECT_FALSE(ServerDriver()->SaveMailInfoToNorvik(BoundAccount().get(), error));
  EXPECT_EQ(error, Text(6021));
}

// Encryption comes before sending: a password it cannot represent ends the call with its own error
// text, and the server sees no request.
TEST_F(DirectRequestTest, APasswordTheCipherCannotHoldIsNeverSent) {
  auto account = BoundAccount();
  account->SetPop3Password("密码");
  std::string error;
  EXPECT_FALSE(ServerDriver()->SaveMailInfoToNorvik(account.get(), error));
  EXPECT_EQ(error, kTextPasswordUnsupportedChar);
  EXPECT_EQ(FFake.Count(kSaveUserMailInfo), 0u);
}

TEST_F(DirectRequestTest, TheReceiveTypeIsReportedAndEveryFailureRaises) {
  // The two queued replies are used in order: the first call gets true, the second false. A clear
  // refusal is thus a return value; only replies that cannot be understood and failed connections
  // raise.
  FFake.Then(kSetMailReceiveState, FakeReply::Json(R"({"result":true})"));
  FFake.Then(kSetMailReceiveState, FakeReply::Json(R"({"result":false})"));
  EXPECT_TRUE(ServerDriver()->SaveReceiveMailTypeToNorvik("li@example.com", "0"));
  EXPECT_FALSE(ServerDriver()->SaveReceiveMailTypeToNorvik("li@example.com", "1"));
  auto requests = FFake.Requests(kSetMailReceiveState);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].Target, std::string(kSetMailReceiveState) + "?");
  EXPECT_EQ(requests[1].PartFields(),
            (TFields{{"email_user", "li@example.com"}, {"isReceive", "1"}}));

  // The account's setter reports through the driver.
  FFake.Then(kSetMailReceiveState, FakeReply::Json(R"({"result":true})"));
  auto account = BoundAccount();
  // Setting the type sends the request before the setter returns, so it can be checked at once.
  // rmmForeign goes out as "1".
  account->SetReceiveMailType(rmmForeign);
  EXPECT_EQ(account->ReceiveMailType(), rmmForeign);
  EXPECT_EQ(FFake.Requests(kSetMailReceiveState).back().PartFields(),
            (TFields{{"email_user", "li@example.com"}, {"isReceive", "1"}}));

  FFake.Then(kSetMailReceiveState, FakeReply::Html("<html>maintenance</html>"));
  // Unlike SaveMailInfoToNorvik, this call has no error parameter, so the text travels in the
  // exception. An unusable reply gives text 6021 and a refused connection 6038.
  EXPECT_EQ(RaisedText([] { ServerDriver()->SaveReceiveMailTypeToNorvik("li@example.com", "0"); }),
            Text(6021));
  Start(RefusingUrl());
  EXPECT_EQ(RaisedText([] { ServerDriver()->SaveReceiveMailTypeToNorvik("li@example.com", "0"); }),
            Text(6038));
  account = BoundAccount();
  // The setter lets the driver's exception through, so code that changes the type must be ready
  // for it.
  EXPECT_EQ(RaisedText([&] { account->SetReceiveMailType(rmmAll); }), Text(6038));
}

// A refusal joins errCode and errInfo with a colon, giving "E1:bad". An HTML page yields false
// with an empty text, so callers must go by the result and not by whether there is an error text.
TEST_F(DirectRequestTest, TheReadStateGoesToTheBusinessServer) {
  const struct {
    const char* What;
    FakeReply Reply;
    bool Result;
    const char* Error;
  } cases[] = {
      {"accepted", FakeReply::Json(R"({"result":true})"), true, ""},
      {"refused", FakeReply::Json(R"({"result":false,"errCode":"E1","errInfo":"bad"})"), false,
       "E1:bad"},
      {"an HTML page", FakeReply::Html("<html>login</html>"), false, ""},
  };
  CapturedLog log;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    FFake.Then(kSetReadState, c.Reply);
    std::string error = "left over";
    EXPECT_EQ(ServerDriver()->SaveInquiryStateToCloud("4711", error), c.Result);
    EXPECT_EQ(error, c.Error);
  }
  auto requests = FFake.Requests(kSetReadState);
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].Target, kSetReadState);
  EXPECT_EQ(requests[0].PartFields(), (TFields{{"id", "4711"}}));
  // The id is sent as a form part, but the log shows it as a query string after the address.
  EXPECT_NE(log.Text().find(FFake.BaseUrl() + kSetReadState + "?id=4711"), std::string::npos);

  Start(RefusingUrl());
  std::string error;
  EXPECT_FALSE(ServerDriver()->SaveInquiryStateToCloud("4711", error));
  EXPECT_NE(error, "");
}

TEST_F(DirectRequestTest, ReadReportsGoOutInOrderWithoutKeepingTheCallerWaiting) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  // Becomes true only if the release came while the first reply was being held. If posting waited
  // for the reply, the release below would not be reached, the handler would give up after ten
  // seconds and this would stay false.
  std::atomic<bool> firstWaitedForTheTest{false};
  FFake.OnCall(kSetReadState, [&](const FakeRequest& aRequest) {
    const std::string id = aRequest.Parts.empty() ? "" : aRequest.Parts[0].Content;
    if (id == "1")
      firstWaitedForTheTest =
          released.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    // The second report fails on purpose: the third must still go out.
    if (id == "2") return FakeReply::Json(R"({"result":false,"errCode":"E1","errInfo":"bad"})");
    return FakeReply::Json(R"({"result":true})");
  });

  CapturedLog log;
  // The three calls have to return while the reply to "1" is still held back.
  for (const char* id : {"1", "2", "3"}) ServerDriver()->PostInquiryReadState(id);
  release.set_value();  // only now may the first reply come
  ASSERT_TRUE(WaitForRequests(kSetReadState, 3));
  // Read after the third request has arrived; as reports go out in order, the first handler has
  // set the flag by then.
  ASSERT_TRUE(firstWaitedForTheTest);
  std::vector<std::string> ids;
  for (const auto& request : FFake.Requests(kSetReadState))
    ids.push_back(request.PartFields()[0].second);
  EXPECT_EQ(ids, (std::vector<std::string>{"1", "2", "3"}));

  // The failed report is only logged; the reporter is done once the driver stops.
  TServerDriver::ReleaseInstance();
  const std::string text = log.Text();
  EXPECT_NE(text.find(std::string(kLogReadStateNotReported)), std::string::npos) << text;
  EXPECT_NE(text.find("2: E1:bad"), std::string::npos) << text;
}

TEST_F(DirectRequestTest, StoppingTheDriverDropsTheReportsStillWaiting) {
  std::promise<void> arrived;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  // A promise can be fulfilled only once and a second set_value would throw, so only the first
  // call signals.
  std::atomic<int> calls{0};
  // The handler may still be waking up when the test's locals go: it holds
  // its own copy of the future.
  FFake.OnCall(kSetReadState, [&calls, &arrived, released](const FakeRequest&) {
    if (calls++ == 0) arrived.set_value();
    released.wait_for(std::chrono::seconds(10));
    return FakeReply::Json(R"({"result":true})");
  });

  CapturedLog log;
  ServerDriver()->PostInquiryReadState("running");
  // Makes sure that the first report is inside the handler, so the next one can only queue up
  // behind it.
  arrived.get_future().wait();
  ServerDriver()->PostInquiryReadState("waiting");
  TServerDriver::ReleaseInstance();  // cancels the running report, drops the waiting one
  // Comes after the driver has gone, so its end cannot be owed to a reply.
  release.set_value();
  // The handler's end reaches the test only through the socket, which the
  // thread checker does not see: joining the server's threads shows it.
  FFake.Stop();

  // The waiting report never reached the server; the log gives the number dropped, here 1.
  EXPECT_EQ(FFake.Count(kSetReadState), 1u);
  const std::string text = log.Text();
  EXPECT_NE(text.find(vostra::SafeSprintf(kLogReadStatesDropped, 1)), std::string::npos) << text;
}

// The program's shut-down with a read report under way, another waiting and
// a mail-thread job that is waiting for the service: the engine's threads
// end (the report and the job cancelled, the waiting report dropped) before
// the business root stops, and the log ends after them.
TEST_F(DirectRequestTest, ShutDownEndsTheEnginesThreadsBeforeTheBusinessRoot) {
  constexpr const char* kReceiveList = "/mailOprAction!receiveMailList.action";
  // Saved, not just created, because the receive job below is given the account by its id.
  auto account = AccountManager()->CreateNewAccount("trader01");
  account->SetEmail("trader@example.com");
  account->SetPop3Password(kPassword);
  AccountManager()->SaveAccount(account.get());

  // One signal per path, fulfilled without a guard: the test relies on each path being requested
  // once, which the counts at the end confirm.
  std::promise<void> reportArrived;
  std::promise<void> listArrived;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  FFake.OnCall(kSetReadState, [&reportArrived, released](const FakeRequest&) {
    reportArrived.set_value();
    released.wait_for(std::chrono::seconds(10));
    return FakeReply::Json(R"({"result":true})");
  });
  FFake.OnCall(kReceiveList, [&listArrived, released](const FakeRequest&) {
    listArrived.set_value();
    released.wait_for(std::chrono::seconds(10));
    return FakeReply::Json(R"({"result":"1","info":[]})");
  });

  // Held by pointer so that the capture can be ended at a chosen point, after the engine and
  // before the handlers are released.
  auto log = std::make_unique<CapturedLog>();
  ServerDriver()->PostInquiryReadState("running");
  reportArrived.get_future().wait();
  ServerDriver()->PostInquiryReadState("waiting");
  // Gives the mail thread a job whose request for the mail list is then held in the handler.
  ServerDriver()->PriorityReceive(AccountManager()->GetAccountResPath("trader01").get());
  // From here on both threads are in the middle of a request, the state in which stopping is
  // hardest.
  listArrived.get_future().wait();

  // As the program stops: the engine's threads, the business root, the
  // engine, and then the log.
  TBusiness::StopThreads();
  // A marker in the log: lines before it were written while the threads were stopping, lines after
  // it once StopThreads had returned.
  vostra::TLog::O(vostra::lolWorn, "threads stopped");
  FRoot->Biz().Stop();
  FRoot->Stop();
  // Copied before the capture ends, as the checks below still need it.
  const std::string text = log->Text();
  log.reset();
  // The handlers are let go only after the whole shut-down, so no step of it could have been
  // helped by a reply.
  release.set_value();
  FFake.Stop();

  EXPECT_EQ(FFake.Count(kSetReadState), 1u);
  EXPECT_EQ(FFake.Count(kReceiveList), 1u);
  const auto stopped = text.find("threads stopped");
  ASSERT_NE(stopped, std::string::npos) << text;
  // A missing line fails here too: find then returns npos, the largest value, which is not less
  // than the marker's position.
  EXPECT_LT(text.find(vostra::SafeSprintf(kLogReadStatesDropped, 1)), stopped) << text;
  EXPECT_LT(text.find(kLogEngineThreadsStopped), stopped) << text;
  // Nothing of the engine's threads comes after: the mail thread's and the
  // reporter's lines carry their names.
  for (const char* thread : {kLogSchedulerThreadName, kLogReadStateReporterThreadName})
    EXPECT_EQ(text.find(std::string(thread) + "[", stopped), std::string::npos) << text;
}
