#pragma once

#include <vector>

#include "framework/singleton/Singleton.h"
#include "framework/singleton/SingletonBatchBuildInit.h"

namespace vostra {
class TResourceManager;
}

namespace biz {

class TAccountManager;
class TAssistantManager;
class TCustomerManager;
class TProductManager;
class TProductRuleLibraryManager;
class TAppUpdateManager;
class TConfigManager;
class TPlatformManager;
class TRealPlatformManager;

// Root of the business layer: installs the business resource types, then
// starts the business managers as one batch in a fixed order and stops them
// in the reverse order.
class TBusinessManager : public vostra::TSingleton {
 public:
  void Init() override;
  void Uninit() override;

  // The business managers' factories in start order.
  static std::vector<vostra::ISingletonFactory*> BusinessFactories();

  VOSTRA_SINGLETON(TBusinessManager)

 private:
  // Made on the first Init and kept afterwards.
  vostra::Ref<vostra::ISingletonBatchBuildInit> FBuildInit;
};

// The managers as the screens and the mail engine reach them: each the
// Instance() of its manager (raising like it while the root is down).
vostra::TResourceManager* BizResourceManager();
TAppUpdateManager* BizAppUpdateManager();
TConfigManager* BizConfigManager();
TAccountManager* BizAccountManager();
TRealPlatformManager* BizRealPlatformManager();
TPlatformManager* BizPlatformManager();
TProductManager* BizProductManager();
TCustomerManager* BizCustomerManager();
TAssistantManager* BizAssistantManager();
TProductRuleLibraryManager* BizProductRuleLibraryManager();

}  // namespace biz
