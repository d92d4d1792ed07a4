#pragma once

#include <vector>

#include "framework/manager/ManagerSupport.h"
#include "framework/manager/support/ManagerSupportRegister.h"
#include "framework/singleton/Singleton.h"
#include "framework/typ/ResPath.h"

namespace biz {

// The shape every business manager with supports shares. Init refuses a
// second start ("已经初始化"), then makes the caches, the inner operations
// and the supports, registers the supports with the resource manager in the
// manager's fixed order (its first folder support first) and installs the
// manager's hook. Uninit refuses a manager that never started ("还没有初始化"),
// clears the hook, unregisters the supports and releases the register, the
// operations and the caches. A manager fills in the steps it needs.
//
// Init and Uninit run on the main thread; the operations may run on any
// thread between them, never while the manager stops.
class TBizManager : public vostra::TSingleton {
 public:
  void Init() final;
  void Uninit() final;

 protected:
  // Init's steps, in this order. A step that raises undoes what the earlier
  // ones made (ReleaseOpertionsAndCaches) and leaves the manager stopped.
  virtual void CreateCaches() {}
  virtual void CreateOpertions() {}
  // The supports in registration order.
  virtual std::vector<vostra::Ref<vostra::IManagerSupportType>> CreateSupports() = 0;
  virtual void AfterRegister() {}
  virtual void InstallHook() {}

  // Uninit's steps, in this order (between the hook and the release the
  // supports are unregistered).
  virtual void ClearHook() {}
  virtual void BeforeUnRegister() {}
  virtual void ReleaseOpertionsAndCaches() {}

  // Between Init and Uninit: the register of the supports.
  const vostra::IManagerSupportRegister& SupportRegister() const { return FSupportRegister; }
  // aParent plus the id of the folder support registered at aIndex; nil
  // while the manager is stopped or when that support is no folder support.
  vostra::IResPath FolderPathAt(int aIndex, const vostra::IResPath& aParent) const;
  vostra::IResPath FolderPathAt(int aIndex) const {
    return FolderPathAt(aIndex, vostra::TResPath::Root());
  }

 private:
  vostra::IManagerSupportRegister FSupportRegister;
};

}  // namespace biz
