#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "framework/arc/ArcObject.h"

namespace vostra {

class TError;

// Error codes. Names are what error texts show.
inline constexpr std::uint32_t ecInnerError = 0x80000000;
inline constexpr std::uint32_t ecOtherError = 0x80000001;
inline constexpr std::uint32_t ecCustom = 0x80000002;
inline constexpr std::uint32_t ecParamError = 0x80000003;
inline constexpr std::uint32_t ecDataTooMuch = 0x80000004;
inline constexpr std::uint32_t ecHttpQueryError = 0x80001000;
inline constexpr std::uint32_t ecHttpTimeOut = 0x80001001;
inline constexpr std::uint32_t ecHttpFormatError = 0x80001002;
// An upload or download returned nothing.
inline constexpr std::uint32_t ecHttpNoReply = 0x80001003;
// A download answered with a status other than 200.
inline constexpr std::uint32_t ecHttpBadStatus = 0x80001004;
// The file to download was not found (no operation produces it).
inline constexpr std::uint32_t ecHttpNotFound = 0x80001005;

// The name of a code as error texts show it; "[????]" for codes without one.
std::string ErrorCodeName(std::uint32_t aCode);

// What an error keeps of the exception that caused it.
class TExceptionInfo {
 public:
  TExceptionInfo(std::string aMessage, std::string aClassName)
      : FExceptionMessage(std::move(aMessage)), FExceptionClassName(std::move(aClassName)) {}
  const std::string& ExceptionMessage() const { return FExceptionMessage; }
  const std::string& ExceptionClassName() const { return FExceptionClassName; }

 private:
  std::string FExceptionMessage;
  std::string FExceptionClassName;
};

class IError : public virtual IArcObject {
 public:
  virtual TError* OError() = 0;
};

using PtrError = Ref<IError>*;

// The error object of the interface-counted model: a code, a message and,
// when an exception caused it, that exception's class and message.
class TError : public TArcObject, public virtual IError {
 public:
  explicit TError(std::uint32_t aCode);
  TError(std::uint32_t aCode, std::string aMessage);
  TError(std::uint32_t aCode, const std::exception& aException);
  TError(std::uint32_t aCode, std::string aMessage, const std::exception* aException);

  TError* OError() override { return this; }
  std::uint32_t Code() const { return FCode; }
  const std::string& Message() const { return FMessage; }
  // Nil when no exception caused the error.
  const TExceptionInfo* Error() const { return FError.get(); }
  std::string ToString() const override;

  static bool HasError(const Ref<IError>& aError) { return static_cast<bool>(aError); }
  // The error's message; empty for nil.
  static std::string MessageOf(const Ref<IError>& aError) {
    return aError ? aError->OError()->Message() : std::string();
  }
  static bool HasError(PtrError aErrorRtr) { return aErrorRtr && *aErrorRtr; }
  // Stores aError where aErrorRtr points; drops it when the pointer is nil.
  static void SetError(PtrError aErrorRtr, Ref<IError> aError) {
    if (aErrorRtr) *aErrorRtr = std::move(aError);
  }
  // Stores the error as SetError does and returns aValue: failure paths
  // return nil, False or 0 and report in one statement.
  template <class T>
  static T SetErrorResult(T aValue, PtrError aErrorRtr, Ref<IError> aError) {
    SetError(aErrorRtr, std::move(aError));
    return aValue;
  }
  template <class T>
  static T SetErrorResult(T aValue, PtrError aErrorRtr, std::uint32_t aCode,
                          std::string aMessage = {}) {
    return SetErrorResult(std::move(aValue), aErrorRtr, Make(aCode, std::move(aMessage)));
  }

  // Shorthands for the common forms.
  static Ref<IError> Make(std::uint32_t aCode, std::string aMessage = {});
  static Ref<IError> Make(std::uint32_t aCode, std::string aMessage,
                          const std::exception& aException);

 protected:
  ~TError() override = default;

 private:
  std::uint32_t FCode;
  std::string FMessage;
  std::unique_ptr<TExceptionInfo> FError;
};

}  // namespace vostra
