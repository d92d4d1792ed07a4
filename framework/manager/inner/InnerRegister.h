#pragma once

#include <shared_mutex>
#include <unordered_map>

#include "framework/manager/ManagerSupport.h"
#include "framework/manager/utils/ResTypeEqualityComparer.h"

namespace vostra {

inline constexpr const char* kTextSupportRegisteredTwice = "重复注册了 \"管理器支持\" ！";
inline constexpr const char* kTextSupportNotRegistered = "\"管理器支持\" 没有注册！";

// The resource manager's table of supports by resource type.
class IInnerRegister : public virtual IArcObject {
 public:
  // Raises kTextSupportRegisteredTwice when aType already has a support.
  virtual void RegisterSupport(const Ref<IResType>& aType,
                               const Ref<IManagerSupport>& aSupport) = 0;
  // Removes aType's entry; raises kTextSupportNotRegistered when there is none.
  virtual void UnRegisterSupport(const Ref<IResType>& aType) = 0;
  // The support registered for aType; nil when none.
  virtual Ref<IManagerSupport> GetSupport(const Ref<IResType>& aType) = 0;
};

// Listings read the table from worker threads while shut-down unregisters,
// so it is guarded by a shared lock: readers copy the support's reference
// out and call it after the lock is gone, which keeps a support alive for a
// call that is running while it is unregistered.
class TInnerRegister : public TArcObject, public virtual IInnerRegister {
 public:
  TInnerRegister();

  void RegisterSupport(const Ref<IResType>& aType, const Ref<IManagerSupport>& aSupport) override;
  void UnRegisterSupport(const Ref<IResType>& aType) override;
  Ref<IManagerSupport> GetSupport(const Ref<IResType>& aType) override;

 protected:
  ~TInnerRegister() override = default;

 private:
  std::shared_mutex FLock;
  std::unordered_map<Ref<IResType>, Ref<IManagerSupport>, TResTypeEqualityComparer,
                     TResTypeEqualityComparer>
      FSupportMap;
};

}  // namespace vostra
