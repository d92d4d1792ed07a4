// How every reply is checked: success, refusals with the server's code, and
// replies that are no answer at all.

#include <functional>
#include <mutex>

#include "framework/core/Clock.h"
#include "framework/core/ManualClock.h"
#include "tests/biz/server/ServerFixture.h"

using namespace biz;
using namespace server_test;
using orvane::test::FakeReply;
using vostra::MakeRef;
using vostra::Ref;

namespace {

// The interface whose check a row runs through, by a call that shows it.
enum class TCall { Login, Account, Platform, Product, Customer, Assistant, Config };

// Gives the label used in a row's trace. The switch has no default, and the "?" is reached only by
// a value outside the enum.
const char* NameOf(TCall aCall) {
  switch (aCall) {
    case TCall::Login: return "login";
    case TCall::Account: return "account";
    case TCall::Platform: return "platform";
    case TCall::Product: return "product";
    case TCall::Customer: return "customer";
    case TCall::Assistant: return "assistant";
    case TCall::Config: return "config";
  }
  return "?";
}

// What a caller can see after a call: its return value and what the error handle holds.
struct TOutcome {
  // The login's 0, 1 or 2; for the other calls 0 on success, else 2.
  int Result = -1;
  // 0 stands for no error object, because CodeOf gives 0 for a null handle.
  std::uint32_t Code = 0;
  // "" and "(none)" are different outcomes: "" is a refusal in which no code was found, "(none)"
  // means the handle holds no business error.
  std::string ActionErrCode;
};

// Adds one entry point, Run, so that a single table can drive interfaces with different signatures
// and return types.
class ReplyCheckTest : public ServerInterfaceTest {
 protected:
  // The cast enumerator is the index, so the array must keep the order of TCall: Login is 0 and
  // Config is 6, the checkPhone action. An enumerator added in the middle needs its action at the
  // same place, or later calls get the wrong path.
  const std::string& ActionOf(TCall aCall) {
    // Static, because the function returns a reference that must outlive the call.
    static const std::string actions[] = {
        "quellinSeverAction!login.action",
        "quellinSeverAction!changePassword.action",
        "quellinSeverAction!getPlatformRumTimeData.action",
        "product!deleteProductInfo.action",
        "contacts!deleteContact.action",
        "hsCode!getCodeInterface.action",
        "quellinSeverAction!checkPhone.action",
    };
    return actions[static_cast<int>(aCall)];
  }

  // Makes one call and collects its outcome. aError is taken by value, so a test can start the
  // call with an error already in the handle, and the handle's final state comes back through Code
  // and ActionErrCode.
  TOutcome Run(TCall aCall, Ref<vostra::IError> aError = nullptr) {
    TOutcome outcome;
    bool ok = false;
    std::string id;
    auto login = MakeRef<TRealAccount>();
    switch (aCall) {
      // Only the login has three results, so it writes Result itself and leaves ok unused. The
      // account can stay empty because the fake server picks its reply by path.
      case TCall::Login: outcome.Result = FAccount.VerifyRealAccount(login, id, &aError); break;
      case TCall::Account: ok = FAccount.ChangeAccountPassword("u", "a", "b", &aError); break;
      case TCall::Platform:
        // This call returns an object, not a bool: a null result counts as failure.
        ok = static_cast<bool>(FPlatform.GetPlatformOperationalData("u", "p", &aError));
        break;
      case TCall::Product: ok = FProduct.DeleteProducts("u", "p", {"x"}, &aError); break;
      case TCall::Customer: ok = FCustomer.DeleteCustomer("u", {"c"}, &aError); break;
      case TCall::Assistant:
        ok = static_cast<bool>(FAssistant.GetCustomsCodeInfos("h", "2016", true, 1, 10, &aError));
        break;
      case TCall::Config: ok = FConfig.GetInviteCode("138", &aError); break;
    }
    // Puts the yes-or-no calls on the login's scale, true to 0 and false to 2. A 1 can therefore
    // come from the login alone.
    if (aCall != TCall::Login) outcome.Result = ok ? 0 : 2;
    outcome.Code = CodeOf(aError);
    outcome.ActionErrCode = ActionErrCodeOf(aError);
    return outcome;
  }
};

}  // namespace

// Each row registers one reply, makes one call and compares all three parts of the outcome. For
// example, the login reply with "result" false and "errCode" E0000005 gives {1, custom,
// "E0000005"}, while the same kind of refusal without any "result" gives 2.
TEST_F(ReplyCheckTest, TheReplyDecides) {
  // The two ways to fail: custom for a JSON object that doesn't grant success, format for a body
  // that can't be read as a JSON object, such as HTML, an array, empty text or a missing brace.
  const std::uint32_t custom = vostra::ecCustom;
  const std::uint32_t format = vostra::ecHttpFormatError;
  struct Row {
    TCall Call;
    FakeReply Reply;
    TOutcome Expected;
  } rows[] = {
      {TCall::Login, FakeReply::Json(R"({"result":true,"userId":"u1"})"), {0, 0, "(none)"}},
      {TCall::Login,
       FakeReply::Json(R"({"result":false,"errCode":"E0000005"})"),
       {1, custom, "E0000005"}},
      {TCall::Login, FakeReply::Json(R"({"errorCode":"E0000006"})"), {2, custom, "E0000006"}},
      {TCall::Login,
       FakeReply::Json(R"({"result":false,"errorCode":"E0000005"})"),
       {1, custom, "E0000005"}},
      // "errCode" first; "info" means nothing to the account class.
      {TCall::Account, FakeReply::Json(R"({"errCode":"E1","errorCode":"E2"})"), {2, custom, "E1"}},
      {TCall::Account, FakeReply::Json(R"({"result":false,"info":"E3"})"), {2, custom, ""}},
      {TCall::Customer, FakeReply::Json(R"({"result":false,"errorCode":"E2"})"), {2, custom, ""}},
      {TCall::Platform, FakeReply::Json(R"({"result":false,"info":"E3"})"), {2, custom, ""}},
      {TCall::Product, FakeReply::Json(R"({"result":false,"info":"E3"})"), {2, custom, ""}},
      {TCall::Config, FakeReply::Json(R"({"result":false,"errorCode":"E2"})"), {2, custom, ""}},
      {TCall::Assistant, FakeReply::Json(R"({"result":false,"info":"E3"})"), {2, custom, "E3"}},
      {TCall::Assistant,
       FakeReply::Json(R"({"result":false,"errCode":"E1","info":"E3"})"),
       {2, custom, "E1"}},
      {TCall::Assistant, FakeReply::Json(R"({"result":false,"errorCode":"E2"})"), {2, custom, ""}},
      // A code given as a number counts by its text.
      {TCall::Product, FakeReply::Json(R"({"result":false,"errCode":17})"), {2, custom, "17"}},
      // "result" read as a Boolean.
      {TCall::Product, FakeReply::Json(R"({"result":"TRUE"})"), {0, 0, "(none)"}},
      {TCall::Product, FakeReply::Json(R"({"result":1})"), {0, 0, "(none)"}},
      {TCall::Product, FakeReply::Json(R"({"result":"1"})"), {2, custom, ""}},
      {TCall::Product, FakeReply::Json(R"({})"), {2, custom, ""}},
      // No answer at all.
      {TCall::Product,
       FakeReply::Html("<HTML><body>maintenance</body></html>"),
       {2, format, "(none)"}},
      {TCall::Login, FakeReply::Json(R"([{"result":true}])"), {2, format, "(none)"}},
      {TCall::Customer, FakeReply::Json(""), {2, format, "(none)"}},
      {TCall::Assistant, FakeReply::Json(R"({"result":true)"), {2, format, "(none)"}},
  };
  for (const Row& row : rows) {
    // Many rows share a call, so the trace adds the reply body to tell them apart.
    SCOPED_TRACE(std::string(NameOf(row.Call)) + " " + row.Reply.Body);
    // Several rows reuse one path, so this relies on the newest registration replacing the one
    // before it.
    FServer.On(Path(ActionOf(row.Call)), row.Reply);
    // No error is passed in, so each row starts from a null handle and can't inherit the code of
    // the row before.
    TOutcome outcome = Run(row.Call);
    EXPECT_EQ(outcome.Result, row.Expected.Result);
    EXPECT_EQ(outcome.Code, row.Expected.Code);
    EXPECT_EQ(outcome.ActionErrCode, row.Expected.ActionErrCode);
  }
}

// Both halves start with a time-out error in the handle. A refusal must overwrite it, while a
// success must leave it alone.
TEST_F(ReplyCheckTest, ARefusalReplacesAnEarlierErrorAndSuccessKeepsIt) {
  FServer.On(Path(ActionOf(TCall::Product)), FakeReply::Json(R"({"result":false,"errCode":"E9"})"));
  TOutcome refused = Run(TCall::Product, vostra::TError::Make(vostra::ecHttpTimeOut));
  EXPECT_EQ(refused.ActionErrCode, "E9");

  FServer.On(Path(ActionOf(TCall::Customer)), FakeReply::Json(R"({"result":true})"));
  TOutcome ok = Run(TCall::Customer, vostra::TError::Make(vostra::ecHttpTimeOut));
  EXPECT_EQ(ok.Result, 0);
  // The old code is still there although the call succeeded. Callers must judge by the return
  // value, not by whether the handle is set.
  EXPECT_EQ(ok.Code, vostra::ecHttpTimeOut);
}

// The login is answered with status 500 three times and then properly. The caller must see only
// the final success.
TEST_F(ReplyCheckTest, AServerErrorThreeTimesThenAnAnswerSucceeds) {
  vostra::TManualClock clock;
  // Sleeping moves the manual clock forward, so pauses between tries need no real waiting.
  clock.SetAdvanceOnSleep(true);
  // Declared after the clock, so the scope ends before the clock it refers to is destroyed.
  vostra::TCurrentClockScope useClock(clock);
  std::mutex lock;
  int calls = 0;
  FServer.OnCall(Path(ActionOf(TCall::Login)), [&](const orvane::test::FakeRequest&) {
    // Keeps the count right even if requests are handled on different threads.
    std::lock_guard guard(lock);
    // The count goes up before the comparison: requests 1, 2 and 3 get the 500, and request 4 gets
    // the answer.
    return ++calls < 4 ? FakeReply::Text(500, "busy")
                       : FakeReply::Json(R"({"result":true,"userId":"u7"})");
  });
  auto login = MakeRef<TRealAccount>();
  std::string id;
  Ref<vostra::IError> error;
  EXPECT_EQ(FAccount.VerifyRealAccount(login, id, &error), 0);
  EXPECT_EQ(id, "u7");
  // The three failed tries must leave no trace in the caller's handle.
  EXPECT_FALSE(error);
  // Exactly four: the tries go on after the third 500 and stop at the first answer.
  EXPECT_EQ(FServer.Count(Path(ActionOf(TCall::Login))), 4u);
}

// With nobody listening, the login must give 2 and not 1, which is kept for a refusal by the
// server.
TEST_F(ReplyCheckTest, NoServerGivesTwoAndKeepsTheTransportsCode) {
  vostra::TManualClock clock;
  clock.SetAdvanceOnSleep(true);
  vostra::TCurrentClockScope useClock(clock);
  std::string gone;
  {
    // This server exists only to supply an address. It is destroyed at the end of the block, so
    // the URL then leads nowhere.
    orvane::test::FakeHttpServer closed;
    gone = closed.Url("/Parvex");
  }
  FAccount.SetActionUrl(gone);
  // The customer interface is redirected too, because the last check goes through it by way of
  // Run.
  FCustomer.SetActionUrl(gone);
  auto login = MakeRef<TRealAccount>();
  // A recognisable start value shows that a failed login doesn't write to the id.
  std::string id = "untouched";
  Ref<vostra::IError> error;
  EXPECT_EQ(FAccount.VerifyRealAccount(login, id, &error), 2);
  EXPECT_EQ(id, "untouched");
  EXPECT_EQ(CodeOf(error), vostra::ecHttpQueryError);
  // A transport failure is no refusal, so there is no business error to take a server code from.
  EXPECT_EQ(ActionErrCodeOf(error), "(none)");

  EXPECT_EQ(Run(TCall::Customer).Code, vostra::ecHttpQueryError);
}

// Two limits, two different codes: a reply that is too long fails in the transport, one nested too
// deeply fails when it is read as JSON.
TEST_F(ReplyCheckTest, OversizedAndTooDeepRepliesFailThroughTheBusinessClasses) {
  // The read time-out stands still: copying the big reply on a slow (sanitized,
  // busy) machine may keep the server silent longer than it.
  vostra::TManualClock clock;
  clock.SetAdvanceOnSleep(true);
  vostra::TCurrentClockScope useClock(clock);
  // A reply over the transport's 32 MiB is cut off; its parts never reach a reader.
  std::string huge = R"({"result":true,"data":{"newsUrl":")" + std::string(40u << 20, 'x') + "\"}}";
  // The value holds 40u << 20 characters, which is 40 MiB and so 8 MiB over the limit. The string
  // is moved to avoid another copy of it and must not be used afterwards.
  Reply("desktopConfig!getConfig.action", std::move(huge));
  Ref<vostra::IError> error;
  EXPECT_FALSE(FConfig.GetCommonUrl(&error));
  EXPECT_EQ(CodeOf(error), vostra::ecHttpQueryError);

  // The text is well-formed: 600 opening brackets are matched by 600 closing ones inside two
  // objects. Only the depth can be the reason for the failure.
  std::string deep = R"({"result":true,"productInfoString":{"a":)" + std::string(600, '[') +
                     std::string(600, ']') + "}}";
  Reply("product!getProductInfo.action", deep);
  Reply("platform!getPlatformInfo.action", deep);
  // Cleared before each call, so that the code checked next must come from that call and not from
  // an earlier one.
  error = nullptr;
  EXPECT_FALSE(FProduct.GetProduct("u", "p", "x", &error));
  EXPECT_EQ(CodeOf(error), vostra::ecHttpFormatError);
  error = nullptr;
  EXPECT_FALSE(FPlatform.GetPlatform("u", "p", &error));
  EXPECT_EQ(CodeOf(error), vostra::ecHttpFormatError);
}
