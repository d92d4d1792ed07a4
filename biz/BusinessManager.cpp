/*
 * Runs the business managers as one batch made from an ordered list of singleton factories, and
 * gives other code plain functions to reach single managers. Init registers the resource types and
 * then starts the batch; Uninit releases the managers but keeps the batch object for a later Init.
 */
#include "biz/BusinessManager.h"

#include "biz/account/AccountManager.h"
#include "biz/appupdate/AppUpdateManager.h"
#include "biz/assistant/AssistantManager.h"
#include "biz/cache/CacheManager.h"
#include "biz/config/ConfigManager.h"
#include "biz/customer/CustomerManager.h"
#include "biz/platform/PlatformManager.h"
#include "biz/product/ProductManager.h"
#include "biz/realplatform/RealPlatformManager.h"
#include "biz/rule/ProductRuleLibraryManager.h"
#include "biz/server/ServerManager.h"
#include "biz/typ/ResType.h"
#include "framework/manager/ResourceManager.h"

namespace biz {

// A new manager goes after every one its Init uses: the Init of TProductManager may reach
// TPlatformManager, but not TCustomerManager, which comes later in the list.
std::vector<vostra::ISingletonFactory*> TBusinessManager::BusinessFactories() {
  // Each manager may use the ones before it from its Init on. The managers
  // join this list at their places as they are built.
  return {
      &vostra::TResourceManager::SingletonFactory(),
      &TServerManager::SingletonFactory(),
      &TCacheManager::SingletonFactory(),
      &TConfigManager::SingletonFactory(),
      &TAppUpdateManager::SingletonFactory(),
      &TAccountManager::SingletonFactory(),
      &TRealPlatformManager::SingletonFactory(),
      &TPlatformManager::SingletonFactory(),
      &TProductManager::SingletonFactory(),
      &TCustomerManager::SingletonFactory(),
      &TAssistantManager::SingletonFactory(),
      &TProductRuleLibraryManager::SingletonFactory(),
  };
}

void TBusinessManager::Init() {
  TSingleton::Init();
  // The factory list is read only here, on the first Init; an Init after Uninit drives the same
  // batch object again.
  if (!FBuildInit)
    FBuildInit = vostra::MakeRef<vostra::TSingletonBatchBuildInit>(BusinessFactories());
  // Every support names its resource type, so the types come first.
  TResType::RegisterResTypeUtils();
  FBuildInit->OBatch()->BuildAndInit();
}

// FBuildInit is still null if Init never got as far as making it, and then there is no batch to
// stop.
void TBusinessManager::Uninit() {
  TSingleton::Uninit();
  if (FBuildInit) FBuildInit->OBatch()->UninitAndRelease();
}

// This and the functions below ask for the instance on every call and store no pointer, so they
// follow a release and a new build. A caller that keeps the result across Uninit loses that.
vostra::TResourceManager* BizResourceManager() { return vostra::TResourceManager::Instance(); }
TAppUpdateManager* BizAppUpdateManager() { return TAppUpdateManager::Instance(); }

TConfigManager* BizConfigManager() { return TConfigManager::Instance(); }

TAccountManager* BizAccountManager() { return TAccountManager::Instance(); }
TProductManager* BizProductManager() { return TProductManager::Instance(); }
TProductRuleLibraryManager* BizProductRuleLibraryManager() {
  return TProductRuleLibraryManager::Instance();
}

TCustomerManager* BizCustomerManager() { return TCustomerManager::Instance(); }

TAssistantManager* BizAssistantManager() { return TAssistantManager::Instance(); }

TRealPlatformManager* BizRealPlatformManager() { return TRealPlatformManager::Instance(); }

TPlatformManager* BizPlatformManager() { return TPlatformManager::Instance(); }

}  // namespace biz
