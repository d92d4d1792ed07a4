/*
 * Keeps one support per resource type in a hash map: registering and unregistering lock it
 * exclusively, while lookups share the lock.
 */
#include "framework/manager/inner/InnerRegister.h"

#include <mutex>

#include "framework/core/Exception.h"

namespace vostra {

TInnerRegister::TInnerRegister() { FSupportMap.reserve(10); }

void TInnerRegister::RegisterSupport(const Ref<IResType>& aType,
                                     const Ref<IManagerSupport>& aSupport) {
  if (!aType || !aSupport) throw Exception(kTextSupportParamError);
  std::unique_lock lock(FLock);
  // try_emplace leaves an existing entry untouched, so a second registration raises and the first
  // support stays in use.
  if (!FSupportMap.try_emplace(aType, aSupport).second)
    throw Exception(kTextSupportRegisteredTwice);
}

void TInnerRegister::UnRegisterSupport(const Ref<IResType>& aType) {
  Ref<IManagerSupport> removed;
  {
    std::unique_lock lock(FLock);
    // A nil type takes the same way out as an unknown one and never reaches the comparer.
    auto it = aType ? FSupportMap.find(aType) : FSupportMap.end();
    if (it == FSupportMap.end()) throw Exception(kTextSupportNotRegistered);
    removed = std::move(it->second);
    FSupportMap.erase(it);
  }
  // `removed` goes here, outside the lock: the support's destructor may do
  // anything, including asking the manager again.
}

Ref<IManagerSupport> TInnerRegister::GetSupport(const Ref<IResType>& aType) {
  if (!aType) return nullptr;
  std::shared_lock lock(FLock);
  auto it = FSupportMap.find(aType);
  return it == FSupportMap.end() ? nullptr : it->second;
}

}  // namespace vostra
