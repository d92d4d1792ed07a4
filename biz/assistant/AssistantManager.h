#pragma once

#include <string>
#include <vector>

#include "biz/assistant/AccountProductStateInfo.h"
#include "biz/assistant/AssistantGroup.h"
#include "biz/assistant/AssistantMessage.h"
#include "biz/assistant/CustomsCodeConfig.h"
#include "biz/assistant/inner/ServerOpertion.h"
#include "biz/manager/BizManager.h"
#include "framework/data/Cache.h"
#include "framework/typ/ResId.h"
#include "framework/typ/ResPath.h"

namespace biz {

// What the assistant page shows: the user's messages in six fixed groups,
// the counts of the user's goods and the customs-code (HS code) search.
// Groups and messages are kept as listed; gets answer copies without a
// request. Nothing else is kept. Supports, in this order: the assistant
// folder under an account, the groups under the folder, the messages under
// a group.
//
// Called from worker threads; the caches lock themselves.
class TAssistantManager : public TBizManager {
 public:
  using TCustomsCodeInfoList = assistant::inner::TServerOpertion::TCustomsCodeInfoList;
  using TCustomsProductClassInfoList =
      assistant::inner::TServerOpertion::TCustomsProductClassInfoList;

  // At most this many messages are kept; a full cache drops the oldest.
  static constexpr int kAssistantMessageCacheSize = 500;
  static constexpr int kPageSize = 100;
  // The ids of the fixed groups, in their order.
  static const std::vector<std::string>& AssistantGroupIds();

  // The account path plus AssistantFolder:"0"; nil for another path.
  vostra::IResPath AssistantFolderPath(const vostra::IResPath& aAccountPath) const;

  // Copies of what the lists gave; nil for another path, or for an element
  // not listed (or dropped since).
  vostra::Ref<IAssistantGroup> GetAssistantGroup(const vostra::IResPath& aPath);
  vostra::Ref<IAssistantMessage> GetAssistantMessage(const vostra::IResPath& aPath);

  // For an account path only (else ecParamError); nil on failure.
  vostra::Ref<IAccountProductStateInfo> GetAccountProductStateInfo(
      const vostra::IResPath& aAccountPath, vostra::PtrError aError = nullptr);
  vostra::Ref<ICustomsCodeConfig> GetCustomsCodeConfig(const vostra::IResPath& aAccountPath,
                                                       vostra::PtrError aError = nullptr);
  // Trade figures of an HS code for a year, of imports (aIE) or exports;
  // the page values go out as given. Nil on failure.
  TCustomsCodeInfoList GetCustomsCodeInfos(const std::string& aHs, const std::string& aYear,
                                           bool aIE, int aCurrPage, int aPageSize,
                                           vostra::PtrError aError = nullptr);
  // HS codes found by a key word, for the account of aPath.
  TCustomsProductClassInfoList GetCustomsProductClassInfos(const vostra::IResPath& aPath,
                                                           const std::string& aKey, int aCurrPage,
                                                           int aPageSize,
                                                           vostra::PtrError aError = nullptr);

  // What the supports list: the six groups under an assistant folder path
  // (no request), the messages of a group path. Copies are cached once the
  // whole reply has come; nil on failure (ecParamError for another path).
  vostra::IListResId ListAssistantGroups(const vostra::IResPath& aFolderPath,
                                         vostra::PtrError aError = nullptr);
  vostra::IListResId ListAssistantMessages(const vostra::IResPath& aGroupPath,
                                           vostra::PtrError aError = nullptr);

  VOSTRA_SINGLETON(TAssistantManager)

 protected:
  void CreateCaches() override;
  void CreateOpertions() override;
  std::vector<vostra::Ref<vostra::IManagerSupportType>> CreateSupports() override;
  void ReleaseOpertionsAndCaches() override;

 private:
  vostra::Ref<assistant::inner::IServerOpertion> FServerOpertion;
  vostra::Ref<vostra::ICacheInMemory<IAssistantMessage>> FAssistantMessageCache;
  vostra::Ref<vostra::ICacheInMemory<IAssistantGroup>> FAssistantGroupCache;
};

}  // namespace biz
