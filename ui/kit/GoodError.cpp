/*
 * Turns a framework error into the text a user reads, as detailed as the asked level allows.
 * FactsOf sorts the error into a plain framework error, a business error or a server-action error,
 * and the functions that take an error pick their code, explanation and name by those facts.
 * GoodOfError joins the pieces. Nothing is kept between calls, but GoodOfError asks for the
 * business configuration's debug mode each time.
 */
#include "ui/kit/GoodError.h"

#include <cstdint>

#include "biz/BusinessManager.h"
#include "biz/Error.h"
#include "biz/config/ConfigManager.h"
#include "framework/util/SafeSprintf.h"
#include "ui/UiTexts.h"

namespace ui {

namespace {

using vostra::IError;
using vostra::Ref;

// What GoodOfError needs to know of an error, read once.
struct TErrorFacts {
  std::uint32_t Code = 0;
  bool IsBiz = false;
  bool IsServerAction = false;
  std::string ServerCode;  // only for a server-action error

  bool HasServerCode() const { return IsServerAction && !ServerCode.empty(); }
};

// Needs a non-nil error, which the callers check first. A code other than ecCustom is final; under
// ecCustom a business error's own code takes its place. An ecCustom error with no business error
// in it keeps that code and leaves IsBiz false.
TErrorFacts FactsOf(const Ref<IError>& aError) {
  TErrorFacts facts;
  facts.Code = aError->OError()->Code();
  if (facts.Code != vostra::ecCustom) return facts;
  biz::IBizError biz = biz::TBizError::From(aError);
  if (!biz) return facts;
  facts.IsBiz = true;
  facts.Code = biz->BizCode();
  facts.IsServerAction = facts.Code == biz::becServerActionError;
  if (facts.IsServerAction) facts.ServerCode = biz->ActionErrCode();
  return facts;
}

std::string HexCode(std::uint32_t aCode) { return vostra::SafeSprintf("%X", aCode); }

// An error box may open before the business layer starts or after it stopped.
bool DebugModeOn() {
  // IsBuilt is asked first, so that the manager is not reached for before it was built.
  return biz::TConfigManager::SingletonFactory().IsBuilt() && biz::BizConfigManager()->DebugMode();
}

constexpr int kDebugLevel = 100;

}  // namespace

std::string TGoodError::ErrorCodeText(const Ref<IError>& aError) {
  if (!aError) return {};
  TErrorFacts facts = FactsOf(aError);
  std::string text = HexCode(facts.Code);
  if (facts.HasServerCode()) text += ":" + facts.ServerCode;
  return text;
}

std::string TGoodError::ConnectionErrorText(const Ref<IError>& aError, bool* aShowCode) {
  if (aShowCode) *aShowCode = true;
  if (!aError) return {};
  TErrorFacts facts = FactsOf(aError);
  if (facts.IsServerAction) return kTextCannotReachServer;
  // Must stand before the switch: Code is a business code here, while the cases below compare
  // framework codes.
  if (facts.IsBiz) return {};
  switch (facts.Code) {
    case vostra::ecInnerError:
    case vostra::ecCustom:
    case vostra::ecParamError:
    case vostra::ecDataTooMuch:
    case vostra::ecHttpQueryError:
    case vostra::ecHttpFormatError: return kTextCannotReachServer;
    case vostra::ecHttpTimeOut:
      if (aShowCode) *aShowCode = false;
      return kTextCannotReachServerTimeOut;
    default: return {};
  }
}

std::string TGoodError::ServerErrorText(const std::string& aCode) {
  for (const TCodeText& entry : kServerErrorTexts)
    if (aCode == entry.Code) return entry.Text;
  return aCode;
}

std::string TGoodError::ErrorCodeName(const Ref<IError>& aError) {
  if (!aError) return {};
  TErrorFacts facts = FactsOf(aError);
  if (facts.IsServerAction) return kTextServerActionErrorName;
  if (facts.IsBiz) return kTextUnknownCodeName;
  return vostra::ErrorCodeName(facts.Code);
}

std::string TGoodError::GoodOfError(const Ref<IError>& aError, int aLevel) {
  if (DebugModeOn()) aLevel = kDebugLevel;
  // The debug level was set just before, so a negative level gives no text only while debug mode
  // is off.
  if (!aError || aLevel < 0) return {};

  TErrorFacts facts = FactsOf(aError);
  const vostra::TError* error = aError->OError();
  std::string codeText = ErrorCodeText(aError);
  bool showCode = true;
  std::string connection = ConnectionErrorText(aError, &showCode);
  std::string base = error->Message();
  // The error's own message wins, then the server code's text, then the connection text, which may
  // be empty.
  if (base.empty()) base = facts.HasServerCode() ? ServerErrorText(facts.ServerCode) : connection;

  switch (aLevel) {
    case elSimple: return codeText + " ！";
    // With business code 81000000, server code E0000005, no message and no table entry, base is
    // the server code itself: "E0000005 (81000000:E0000005) ！". A time-out leaves the bracketed
    // code out.
    case elStreamline: {
      std::string text = base;
      if (showCode) text += (base.empty() ? "(" : " (") + codeText + ")";
      return text + " ！";
    }
    case elDetails: return base + " ！ (" + codeText + ")";
    default: break;
  }

  std::string text = "(" + codeText + ") ：";
  if (!error->Message().empty()) text += error->Message() + "；";
  if (facts.HasServerCode()) {
    text += ServerErrorText(facts.ServerCode);
  } else {
    text += connection + " (" + ErrorCodeName(aError) + ")";
    if (const vostra::TExceptionInfo* exception = error->Error()) {
      const std::string& detail = exception->ExceptionMessage().empty()
                                      ? exception->ExceptionClassName()
                                      : exception->ExceptionMessage();
      // The text goes in as an argument, not as the format, so percent signs in it stay as they
      // are.
      text = vostra::SafeSprintf("%s (%s)", text, detail);
    }
  }
  return text + " ！";
}

}  // namespace ui
