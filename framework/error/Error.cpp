/*
 * Builds error objects and turns them into text. The public constructors and both Make functions
 * end in the one constructor that takes an exception pointer, where nil means that no exception
 * was the cause.
 */
#include "framework/error/Error.h"

#include <cstdio>

#include "framework/core/Exception.h"

namespace vostra {

std::string ErrorCodeName(std::uint32_t aCode) {
  switch (aCode) {
    case ecInnerError: return "ecInnerError";
    case ecOtherError: return "ecOtherError";
    case ecCustom: return "ecCustom";
    case ecParamError: return "ecParamError";
    case ecDataTooMuch: return "ecDataTooMuch";
    case ecHttpQueryError: return "ecHttpQueryError";
    case ecHttpTimeOut: return "ecHttpTimeOut";
    case ecHttpFormatError: return "ecHttpFormatError";
    // Codes not listed above end here, among them ecHttpNoReply, ecHttpBadStatus and
    // ecHttpNotFound.
    default: return "[????]";
  }
}

TError::TError(std::uint32_t aCode) : TError(aCode, std::string(), nullptr) {}

TError::TError(std::uint32_t aCode, std::string aMessage)
    : TError(aCode, std::move(aMessage), nullptr) {}

TError::TError(std::uint32_t aCode, const std::exception& aException)
    : TError(aCode, std::string(), &aException) {}

TError::TError(std::uint32_t aCode, std::string aMessage, const std::exception* aException)
    : FCode(aCode), FMessage(std::move(aMessage)) {
  // The exception's text and class name are copied into strings, so the error may outlive the
  // exception it was made from.
  if (aException)
    FError = std::make_unique<TExceptionInfo>(aException->what(), ExceptionClassName(*aException));
}

std::string TError::ToString() const {
  char code[16];
  // Eight hexadecimal digits with leading zeros: ecParamError with the message "x" reads
  // "[80000003] x".
  std::snprintf(code, sizeof code, "%08X", FCode);
  std::string s = std::string("[") + code + "] " + FMessage;
  if (FError) s += " (" + FError->ExceptionClassName() + ": " + FError->ExceptionMessage() + ")";
  return s;
}

Ref<IError> TError::Make(std::uint32_t aCode, std::string aMessage) {
  return MakeRef<TError>(aCode, std::move(aMessage));
}

Ref<IError> TError::Make(std::uint32_t aCode, std::string aMessage,
                         const std::exception& aException) {
  return MakeRef<TError>(aCode, std::move(aMessage), &aException);
}

}  // namespace vostra
