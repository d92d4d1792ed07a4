#pragma once

#include <cstdint>
#include <string>

#include "framework/error/Error.h"

namespace biz {

// The business code of an action the server refused (the only one in use).
inline constexpr std::uint32_t becServerActionError = 0x81000000;

class TBizError;
using IBizError = vostra::Ref<TBizError>;

// The error of a business action the server refused: code ecCustom, a
// business code and the error code text the server gave ("E0000005"). It has
// no message of its own: the screens turn the server's code into the user's
// text, which a message would replace.
class TBizError : public vostra::TError {
 public:
  TBizError(std::uint32_t aBizCode, std::string aActionErrCode);

  // An error of becServerActionError with the server's code text.
  static vostra::Ref<vostra::IError> CreateErrCode(std::string aErrCode);
  // The business error behind aError; nil for any other error.
  static IBizError From(const vostra::Ref<vostra::IError>& aError);

  std::uint32_t BizCode() const { return FBizCode; }
  const std::string& ActionErrCode() const { return FActionErrCode; }
  std::string ToString() const override;

 protected:
  ~TBizError() override = default;

 private:
  std::uint32_t FBizCode;
  std::string FActionErrCode;
};

}  // namespace biz
