#pragma once

#include <string>
#include <vector>

#include "biz/assistant/AccountProductStateInfo.h"
#include "biz/assistant/AssistantMessage.h"
#include "biz/assistant/CustomsCodeConfig.h"
#include "biz/assistant/CustomsCodeInfo.h"
#include "biz/assistant/CustomsProductClassInfo.h"
#include "biz/server/ServerInterfaceBase.h"
#include "framework/server/JsonObj.h"

namespace biz {

// The assistant page's requests: the user's product counts, the assistant
// messages and the customs-code (HS code) search. A refusal's code is read
// from "info" when "errCode" is empty.
class TAssistantServerInterface final : public TServerInterfaceBase {
 public:
  using TCustomsCodeInfoList =
      vostra::Ref<vostra::IArcWarpper<std::vector<vostra::Ref<ICustomsCodeInfo>>>>;
  using TCustomsProductClassInfoList =
      vostra::Ref<vostra::IArcWarpper<std::vector<vostra::Ref<ICustomsProductClassInfo>>>>;

  TAssistantServerInterface();

  vostra::Ref<IAccountProductStateInfo> GetAccountProductStateInfo(
      const std::string& aAccountId, vostra::PtrError aError = nullptr);
  // The messages of one assistant group under their ids; one reused entity.
  bool GetAssistantMessages(const std::string& aAccountId, const std::string& aGroupId,
                            vostra::PtrError aError, const TListProc<IAssistantMessage>& aListProc);
  vostra::Ref<ICustomsCodeConfig> GetCustomsCodeConfig(const std::string& aAccountId,
                                                       vostra::PtrError aError = nullptr);
  // Trade figures of one HS code for a year, of imports (aIE) or exports;
  // aCurrPage is sent as the caller counts. Empty when the reply has none.
  TCustomsCodeInfoList GetCustomsCodeInfos(const std::string& aHs, const std::string& aYear,
                                           bool aIE, int aCurrPage, int aPageSize,
                                           vostra::PtrError aError = nullptr);
  // HS codes found by a key word. Empty when the reply has none.
  TCustomsProductClassInfoList GetCustomsProductClassInfos(const std::string& aAccountId,
                                                           const std::string& aKey, int aCurrPage,
                                                           int aPageSize,
                                                           vostra::PtrError aError = nullptr);

 private:
  vostra::IJsonObj FJsonObject;
};

}  // namespace biz
