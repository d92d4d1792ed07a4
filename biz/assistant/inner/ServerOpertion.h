#pragma once

#include <string>

#include "biz/assistant/AccountProductStateInfo.h"
#include "biz/assistant/AssistantMessage.h"
#include "biz/assistant/CustomsCodeConfig.h"
#include "biz/inner/InnerOpertion.h"
#include "biz/server/AssistantServerInterface.h"
#include "biz/server/ServerInterfaceBase.h"
#include "framework/error/Error.h"
#include "framework/typ/ResPath.h"

namespace biz::assistant::inner {

class TServerOpertion;

class IServerOpertion : public virtual IInnerOpertion {
 public:
  virtual TServerOpertion* OServerOpertion() = 0;
};

// The assistant page's requests, through the server manager's assistant
// interface. Calls that name an account send the platform user behind the
// path's login account.
class TServerOpertion : public TInnerOpertion, public virtual IServerOpertion {
 public:
  using TCustomsCodeInfoList = TAssistantServerInterface::TCustomsCodeInfoList;
  using TCustomsProductClassInfoList = TAssistantServerInterface::TCustomsProductClassInfoList;

  TServerOpertion* OServerOpertion() override { return this; }

  // The messages of an assistant group path (one reused entity); another
  // path is ecParamError and sends nothing.
  bool GetAssistantMessages(const vostra::IResPath& aGroupPath, vostra::PtrError aError,
                            const TListProc<IAssistantMessage>& aListProc);
  // For an account path only (else ecParamError, nothing sent).
  vostra::Ref<IAccountProductStateInfo> GetAccountProductStateInfo(
      const vostra::IResPath& aAccountPath, vostra::PtrError aError = nullptr);
  vostra::Ref<ICustomsCodeConfig> GetCustomsCodeConfig(const vostra::IResPath& aAccountPath,
                                                       vostra::PtrError aError = nullptr);
  // Trade figures of an HS code; no account is sent. The page values go out
  // as given.
  TCustomsCodeInfoList GetCustomsCodeInfos(const std::string& aHs, const std::string& aYear,
                                           bool aIE, int aCurrPage, int aPageSize,
                                           vostra::PtrError aError = nullptr);
  // HS codes found by a key word, for the account of any path (its shape is
  // not checked: a store's path serves as well as the account's).
  TCustomsProductClassInfoList GetCustomsProductClassInfos(const vostra::IResPath& aPath,
                                                           const std::string& aKey, int aCurrPage,
                                                           int aPageSize,
                                                           vostra::PtrError aError = nullptr);

 protected:
  ~TServerOpertion() override = default;
};

}  // namespace biz::assistant::inner
