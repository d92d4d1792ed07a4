#pragma once

#include <string>

#include "framework/error/Error.h"

namespace ui {

// How much of an error the user is shown. Screens use elStreamline.
enum TErrorLevel { elSimple = 0, elStreamline = 1, elDetails = 2, elDebug = 3 };

// Builds the user's text of an error. Main thread only: the business
// configuration's debug mode forces the most detailed form.
class TGoodError {
 public:
  TGoodError() = delete;

  // The text at aLevel (a TErrorLevel, or above elDebug for the debug form);
  // empty for a nil error or a negative level.
  static std::string GoodOfError(const vostra::Ref<vostra::IError>& aError, int aLevel);

  // The code in upper-case hexadecimal: a business error's business code,
  // else the error's code; a server-action error with a server code adds
  // ":" and that code ("81000000:E0000005").
  static std::string ErrorCodeText(const vostra::Ref<vostra::IError>& aError);
  // What the code says about the connection; aShowCode (when given) tells
  // whether the user's text shows the code (all but a time-out).
  static std::string ConnectionErrorText(const vostra::Ref<vostra::IError>& aError,
                                         bool* aShowCode = nullptr);
  // The user's text of a business server's error code; the code itself
  // when it has none.
  static std::string ServerErrorText(const std::string& aCode);
  // The code's name: "becServerActionError", "[????]" for another business
  // error, else the framework's name of the code.
  static std::string ErrorCodeName(const vostra::Ref<vostra::IError>& aError);
};

}  // namespace ui
