/*
 * Checks the paths of the assistant page's requests and passes the requests on to the server
 * manager's assistant interface. The calls for messages, product state and customs configuration
 * test the path's shape first, while the two customs-code lookups go straight through. What the
 * interface returns, and the error it sets, reach the caller unchanged.
 */
#include "biz/assistant/inner/ServerOpertion.h"

#include "biz/server/ServerManager.h"
#include "biz/utils/ResPathUtils.h"

namespace biz::assistant::inner {

using vostra::IResPath;
using vostra::PtrError;
using vostra::Ref;
using vostra::TError;

namespace {

// Sets the error and hands back aResult, so a guard is a single return. A caller that passes
// nullptr names R itself, since R would otherwise be deduced as std::nullptr_t.
template <class R>
R ParamError(R aResult, PtrError aError) {
  return TError::SetErrorResult(std::move(aResult), aError, TError::Make(vostra::ecParamError));
}

// Looked up for each request and not stored, so this class holds no pointer to the interface.
TAssistantServerInterface* AssistantSi() { return TServerManager::Instance()->AssistantSi(); }

}  // namespace

bool TServerOpertion::GetAssistantMessages(const IResPath& aGroupPath, PtrError aError,
                                           const TListProc<IAssistantMessage>& aListProc) {
  if (!TResPathUtils::IsAssistantGroupPath(aGroupPath)) return ParamError(false, aError);
  // The last id of the path is the group's; the account is taken from the same path.
  return AssistantSi()->GetAssistantMessages(RealAccountIdOf(aGroupPath), LastId(aGroupPath),
                                             aError, aListProc);
}

Ref<IAccountProductStateInfo> TServerOpertion::GetAccountProductStateInfo(
    const IResPath& aAccountPath, PtrError aError) {
  if (!TResPathUtils::IsAccountPath(aAccountPath))
    return ParamError<Ref<IAccountProductStateInfo>>(nullptr, aError);
  return AssistantSi()->GetAccountProductStateInfo(RealAccountIdOf(aAccountPath), aError);
}

Ref<ICustomsCodeConfig> TServerOpertion::GetCustomsCodeConfig(const IResPath& aAccountPath,
                                                              PtrError aError) {
  if (!TResPathUtils::IsAccountPath(aAccountPath))
    return ParamError<Ref<ICustomsCodeConfig>>(nullptr, aError);
  return AssistantSi()->GetCustomsCodeConfig(RealAccountIdOf(aAccountPath), aError);
}

TServerOpertion::TCustomsCodeInfoList TServerOpertion::GetCustomsCodeInfos(const std::string& aHs,
                                                                           const std::string& aYear,
                                                                           bool aIE, int aCurrPage,
                                                                           int aPageSize,
                                                                           PtrError aError) {
  return AssistantSi()->GetCustomsCodeInfos(aHs, aYear, aIE, aCurrPage, aPageSize, aError);
}

TServerOpertion::TCustomsProductClassInfoList TServerOpertion::GetCustomsProductClassInfos(
    const IResPath& aPath, const std::string& aKey, int aCurrPage, int aPageSize, PtrError aError) {
  return AssistantSi()->GetCustomsProductClassInfos(RealAccountIdOf(aPath), aKey, aCurrPage,
                                                    aPageSize, aError);
}

}  // namespace biz::assistant::inner
