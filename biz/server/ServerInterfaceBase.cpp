/*
 * Holds the request and reply handling shared by the server interfaces. Query sends an action and
 * lets CheckResult judge the reply, so its callers need only test for null. The Required helpers
 * then report a format error when a member is absent or of the wrong kind, while
 * TolerantObjectList passes over the same cases without an error.
 */
#include "biz/server/ServerInterfaceBase.h"

#include <algorithm>

#include "biz/Error.h"

namespace biz {

using namespace vostra;

TServerInterfaceBase::TReply TServerInterfaceBase::JsonHttpQuery(const std::string& aAction,
                                                                 const TFormParams& aParams,
                                                                 PtrError aError) {
  return FServerAccess.JsonHttpQuery(aAction, aParams, kActionTimeOut, aError);
}

// Gives 0 for an accepted reply, 1 for no reply and 2 for a refusal by the server. aErrCode is
// written only in the last case.
int TServerInterfaceBase::CheckResult(const TReply& aReply, PtrError aError,
                                      std::string* aErrCode) const {
  if (!aReply) {
    // Keeps an error that is already there, since it tells more about the cause than the general
    // one.
    if (!TError::HasError(aError)) TError::SetError(aError, TError::Make(ecInnerError));
    return 1;
  }
  const TJSONObject& json = aReply->Obj();
  if (TJsonObj::OptBoolean(json, "result")) return 0;
  std::string code = TJsonObj::OptString(json, "errCode");
  if (code.empty()) {
    // The second name is tried only when errCode is empty, so a filled errCode takes precedence.
    if (FErrCodeFallback == TErrCodeFallback::ErrorCode)
      code = TJsonObj::OptString(json, "errorCode");
    else if (FErrCodeFallback == TErrCodeFallback::Info)
      code = TJsonObj::OptString(json, "info");
  }
  if (aErrCode) *aErrCode = code;
  // Has to follow the copy into aErrCode, because the code is moved away here.
  TError::SetError(aError, TBizError::CreateErrCode(std::move(code)));
  return 2;
}

TServerInterfaceBase::TReply TServerInterfaceBase::Query(const std::string& aAction,
                                                         const TFormParams& aParams,
                                                         PtrError aError) {
  TReply reply = JsonHttpQuery(aAction, aParams, aError);
  return CheckResult(reply, aError) == 0 ? reply : nullptr;
}

// The pointer leads into aJson and is valid only as long as that value lives unchanged.
const TJSONObject* TServerInterfaceBase::RequiredObject(const TJSONValue& aJson,
                                                        std::string_view aKey, PtrError aError) {
  if (aJson.is_object()) {
    auto it = aJson.find(aKey);
    if (it != aJson.end() && it->is_object()) return &*it;
  }
  return TError::SetErrorResult<const TJSONObject*>(nullptr, aError,
                                                    TError::Make(ecHttpFormatError));
}

const TJSONArray* TServerInterfaceBase::RequiredArray(const TJSONValue& aJson,
                                                      std::string_view aKey, PtrError aError) {
  if (const TJSONArray* array = TJsonObj::OptArray(aJson, aKey)) return array;
  return TError::SetErrorResult<const TJSONArray*>(nullptr, aError,
                                                   TError::Make(ecHttpFormatError));
}

bool TServerInterfaceBase::RequiredObjectList(const TJSONValue& aJson, std::string_view aKey,
                                              PtrError aError,
                                              const TJsonObj::TJsonObjectArrayProc& aItemProc) {
  const TJSONArray* array = RequiredArray(aJson, aKey, aError);
  if (!array) return false;
  // Checked in a pass of its own so that one wrong item means no call at all, not a list reported
  // halfway. An empty array passes and gives True without a call.
  if (!std::all_of(array->begin(), array->end(),
                   [](const TJSONValue& aItem) { return aItem.is_object(); }))
    return TError::SetErrorResult(false, aError, TError::Make(ecHttpFormatError));
  for (const TJSONValue& item : *array) aItemProc(item);
  return true;
}

void TServerInterfaceBase::TolerantObjectList(const TJSONValue& aJson, std::string_view aKey,
                                              const TJsonObj::TJsonObjectArrayProc& aItemProc) {
  // A missing array gives no calls, and items that are not objects are skipped while the rest
  // still arrive in order.
  if (const TJSONArray* array = TJsonObj::OptArray(aJson, aKey))
    for (const TJSONValue& item : *array)
      if (item.is_object()) aItemProc(item);
}

}  // namespace biz
