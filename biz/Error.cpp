/*
 * Carries a server's refusal inside the framework's general error type: one function wraps the
 * code text, another gets the business error back from a general reference.
 */
#include "biz/Error.h"

#include <cstdio>

namespace biz {

TBizError::TBizError(std::uint32_t aBizCode, std::string aActionErrCode)
    : vostra::TError(vostra::ecCustom),
      FBizCode(aBizCode),
      FActionErrCode(std::move(aActionErrCode)) {}

vostra::Ref<vostra::IError> TBizError::CreateErrCode(std::string aErrCode) {
  return vostra::MakeRef<TBizError>(becServerActionError, std::move(aErrCode));
}

// The cast gives null for another error type, so a foreign error and a null aError both come back
// as nil.
IBizError TBizError::From(const vostra::Ref<vostra::IError>& aError) {
  return aError ? IBizError(dynamic_cast<TBizError*>(aError->OError())) : nullptr;
}

std::string TBizError::ToString() const {
  // Eight hex digits and the terminator need 9 of the 16 bytes. A refusal with "E0000005" ends in
  // [81000000:E0000005].
  char code[16];
  std::snprintf(code, sizeof code, "%08X", FBizCode);
  return vostra::TError::ToString() + " [" + code + ":" + FActionErrCode + "]";
}

}  // namespace biz
