/*
 * Runs a manager's start and stop as fixed sequences around one piece of state: FSupportRegister
 * is set while the manager is started and nil otherwise. Init rolls back and rethrows when one of
 * its steps throws.
 */
#include "biz/manager/BizManager.h"

#include <exception>

#include "framework/core/Exception.h"
#include "framework/manager/support/FolderManagerSupportBase.h"

namespace biz {

void TBizManager::Init() {
  TSingleton::Init();
  if (FSupportRegister) throw vostra::Exception(vostra::kTextAlreadyInit);
  try {
    CreateCaches();
    CreateOpertions();
    const auto supports = CreateSupports();
    FSupportRegister = vostra::MakeRef<vostra::TManagerSupportRegister>(
        std::span<const vostra::Ref<vostra::IManagerSupportType>>(supports));
    AfterRegister();
    InstallHook();
  } catch (...) {
    // This runs even when InstallHook was not reached, so an override must accept a hook that is
    // not set.
    ClearHook();
    if (auto reg = std::move(FSupportRegister)) {
      try {
        // A second failure is swallowed here so that the one that stopped Init reaches the caller.
        reg->UnRegister();
      } catch (...) {
      }
    }
    ReleaseOpertionsAndCaches();
    throw;
  }
}

void TBizManager::Uninit() {
  TSingleton::Uninit();
  if (!FSupportRegister) throw vostra::Exception(vostra::kTextNotInit);
  ClearHook();
  std::exception_ptr failure;
  try {
    BeforeUnRegister();
  } catch (...) {
    // Held back until the supports are unregistered and everything is released; if UnRegister
    // throws too, this first failure is the one rethrown.
    failure = std::current_exception();
  }
  vostra::IManagerSupportRegister reg = std::move(FSupportRegister);
  try {
    reg->UnRegister();
  } catch (...) {
    if (!failure) failure = std::current_exception();
  }
  reg = nullptr;
  ReleaseOpertionsAndCaches();
  if (failure) std::rethrow_exception(failure);
}

vostra::IResPath TBizManager::FolderPathAt(int aIndex, const vostra::IResPath& aParent) const {
  if (!FSupportRegister || !aParent) return nullptr;
  auto folder =
      vostra::RefCast<vostra::TFolderManagerSupportBase>(FSupportRegister->GetSupport(aIndex));
  if (!folder) return nullptr;
  return aParent->AppendIds(folder->Path()->Ids());
}

}  // namespace biz
