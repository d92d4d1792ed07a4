// The user's text of an error at each level, with and without the
// business configuration's debug mode.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "biz/BusinessManager.h"
#include "biz/Error.h"
#include "biz/config/ConfigManager.h"
#include "framework/core/Exception.h"
#include "tests/support/biz/BizRoot.h"
#include "ui/kit/GoodError.h"

namespace {

using vostra::IError;
using vostra::Ref;
using vostra::TError;

// With no message given, the expected text of a case comes from the code alone.
Ref<IError> Plain(std::uint32_t aCode, std::string aMessage = {}) {
  return TError::Make(aCode, std::move(aMessage));
}

// The error carries two codes: the table expects 81000000 before the colon and aCode after it, as
// in 81000000:E0000005.
Ref<IError> ServerAction(const std::string& aCode) { return biz::TBizError::CreateErrCode(aCode); }

// A business error of another business code.
Ref<IError> OtherBiz() { return vostra::MakeRef<biz::TBizError>(0x81000007, "E0000003"); }

// The error's own message stays empty, so only the exception can supply the extra detail: its
// message, or its class name EDemoError when aMessage is empty.
Ref<IError> WithException(std::uint32_t aCode, const char* aMessage) {
  return TError::Make(aCode, "", vostra::Exception(aMessage, "EDemoError"));
}

// Error is a function and not a ready error, so each error is built inside the test that uses it
// and not while the parameter list is set up. Level is a plain int so that a case can pass values
// such as 100 and -1. Name becomes part of the test's name, so it must be unique and hold only
// letters, digits and underscores.
struct Case {
  const char* Name;
  std::function<Ref<IError>()> Error;
  int Level;
  const char* Expected;
};

class GoodErrorTable : public ::testing::TestWithParam<Case> {};

// Debug mode is not switched on here, so the level alone chooses the form of the text.
TEST_P(GoodErrorTable, GivesTheUsersText) {
  const Case& c = GetParam();
  EXPECT_EQ(ui::TGoodError::GoodOfError(c.Error(), c.Level), c.Expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Levels, GoodErrorTable, ::testing::Values(
    Case{"TimeOutHasNoCode", [] { return Plain(vostra::ecHttpTimeOut); }, ui::elStreamline,
         "无法访问服务器，超时 ！"},
    Case{"QueryErrorShowsItsCode", [] { return Plain(vostra::ecHttpQueryError); }, ui::elStreamline,
         "无法访问服务器 (80001000) ！"},
    Case{"RefusedLogin", [] { return ServerAction("E0000005"); }, ui::elStreamline,
         "账户密码错误 (81000000:E0000005) ！"},
    Case{"ServerCodeWithoutText", [] { return ServerAction("E0000009"); }, ui::elStreamline,
         "E0000009 (81000000:E0000009) ！"},
    Case{"OtherBusinessErrorIsItsCode", OtherBiz, ui::elStreamline, "(81000007) ！"},
    Case{"OtherErrorWithoutMessageIsTheCodeOnly", [] { return Plain(vostra::ecOtherError); },
         ui::elStreamline, "(80000001) ！"},
    Case{"MessageComesFirst", [] { return Plain(vostra::ecParamError, "没有账户"); },
         ui::elStreamline, "没有账户 (80000003) ！"},
    Case{"SimpleIsTheCode", [] { return ServerAction("E0000005"); }, ui::elSimple,
         "81000000:E0000005 ！"},
    Case{"Details", [] { return Plain(vostra::ecHttpQueryError); }, ui::elDetails,
         "无法访问服务器 ！ (80001000)"},
    Case{"DebugOfServerAction", [] { return ServerAction("E0000005"); }, ui::elDebug,
         "(81000000:E0000005) ：账户密码错误 ！"},
    Case{"DebugWithMessage", [] { return Plain(vostra::ecHttpQueryError, "连接被拒绝"); },
         ui::elDebug, "(80001000) ：连接被拒绝；无法访问服务器 (ecHttpQueryError) ！"},
    Case{"DebugWithException", [] { return WithException(vostra::ecInnerError, "磁盘已满"); },
         ui::elDebug, "(80000000) ：无法访问服务器 (ecInnerError) (磁盘已满) ！"},
    Case{"DebugWithSilentExceptionNamesItsClass",
         [] { return WithException(vostra::ecInnerError, ""); }, ui::elDebug,
         "(80000000) ：无法访问服务器 (ecInnerError) (EDemoError) ！"},
    Case{"DebugOfALaterFrameworkCode", [] { return Plain(vostra::ecHttpNoReply); }, ui::elDebug,
         "(80001003) ： ([????]) ！"},
    Case{"AboveDebugIsDebug", [] { return Plain(vostra::ecHttpTimeOut); }, 100,
         "(80001001) ：无法访问服务器，超时 (ecHttpTimeOut) ！"},
    Case{"NegativeLevelIsEmpty", [] { return Plain(vostra::ecHttpQueryError); }, -1, ""},
    Case{"NilIsEmpty", [] { return Ref<IError>(); }, ui::elStreamline, ""}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });
// clang-format on

TEST(GoodError, ServerTextsAndCodeNames) {
  // A known server code gives its text, an unknown one comes back unchanged, and an empty one
  // stays empty. The second rule is why the table expects E0000009 both as the text and inside the
  // brackets.
  EXPECT_EQ(ui::TGoodError::ServerErrorText("E0000024"), "系统繁忙,请稍后再试！");
  EXPECT_EQ(ui::TGoodError::ServerErrorText("E0000010"), "E0000010");
  EXPECT_EQ(ui::TGoodError::ServerErrorText(""), "");
  EXPECT_EQ(ui::TGoodError::ErrorCodeName(ServerAction("E0000005")), "becServerActionError");
  EXPECT_EQ(ui::TGoodError::ErrorCodeName(OtherBiz()), "[????]");
  // A plain error of the business code is no business error.
  EXPECT_EQ(ui::TGoodError::ErrorCodeName(Plain(vostra::ecCustom)), "ecCustom");
  // A business error gets no connection text, which is why the table expects nothing but the code
  // for OtherBiz.
  EXPECT_EQ(ui::TGoodError::ConnectionErrorText(Plain(vostra::ecCustom)), "无法访问服务器");
  EXPECT_EQ(ui::TGoodError::ConnectionErrorText(OtherBiz()), "");
}

// In debug mode even -1, which gives an empty text in the table above, must give the debug form.
// The level elDebug is left out because it asks for that form anyway.
TEST(GoodError, DebugModeGivesTheDebugFormWhateverTheLevel) {
  // The root comes first because the configuration manager is used from the next line on.
  orvane::test::BizRoot root;
  biz::BizConfigManager()->SetDebugMode(true);
  Ref<IError> error = Plain(vostra::ecHttpQueryError);
  for (int level : {-1, int(ui::elSimple), int(ui::elStreamline), int(ui::elDetails)})
    EXPECT_EQ(ui::TGoodError::GoodOfError(error, level),
              "(80001000) ：无法访问服务器 (ecHttpQueryError) ！")
        << level;
  // The same error object is formatted again, so the short text shows that the mode is read on
  // each call and not kept with the error.
  biz::BizConfigManager()->SetDebugMode(false);
  EXPECT_EQ(ui::TGoodError::GoodOfError(error, ui::elStreamline), "无法访问服务器 (80001000) ！");
}

}  // namespace
