#pragma once

#include <atomic>

#include "framework/core/Exception.h"
#include "inquiry/Texts.h"

namespace inquiry {

// Base of the engine's singletons. Each one keeps its instance in a variable
// of its own class (INQUIRY_SINGLETON): built once by BuildInstance, freed by
// ReleaseInstance, nil before and after. There is no lazy creation: asking
// before the build gives nil.
class TSingleton {
 public:
  TSingleton() = default;
  TSingleton(const TSingleton&) = delete;
  TSingleton& operator=(const TSingleton&) = delete;
  virtual ~TSingleton() = default;
};

namespace internal {

// Builds the instance unless one exists ("单例实例已经创建！"). Everything the
// singleton needs at start happens in its constructor; a constructor that
// raises leaves the variable nil.
template <class T>
void BuildSingletonInstance(std::atomic<T*>& aInstance) {
  if (aInstance.load(std::memory_order_acquire) != nullptr)
    throw vostra::Exception(kTextSingletonAlreadyBuilt);
  T* made = new T();
  T* expected = nullptr;
  if (!aInstance.compare_exchange_strong(expected, made, std::memory_order_acq_rel)) {
    delete made;
    throw vostra::Exception(kTextSingletonAlreadyBuilt);
  }
}

// Takes the instance out of the variable, then frees it; nothing when none was built.
template <class T>
void ReleaseSingletonInstance(std::atomic<T*>& aInstance) {
  delete aInstance.exchange(nullptr, std::memory_order_acq_rel);
}

}  // namespace internal

// The built instance aInstance, for callers that cannot go on without it;
// raises aNotBuiltText while it is nil.
template <class T>
T& BuiltSingleton(T* aInstance, const char* aNotBuiltText) {
  if (aInstance == nullptr) throw vostra::Exception(aNotBuiltText);
  return *aInstance;
}

// Gives a singleton class T its class-level instance, BuildInstance,
// ReleaseInstance, ClassName() and the class function Name() that returns the
// instance or nil. Pair it with INQUIRY_SINGLETON_FUNCTION(T, Name) after the
// class for the free function of the same name.
#define INQUIRY_SINGLETON(T, Name)                                                               \
 public:                                                                                         \
  static void BuildInstance() { ::inquiry::internal::BuildSingletonInstance<T>(FInstance); }     \
  static void ReleaseInstance() { ::inquiry::internal::ReleaseSingletonInstance<T>(FInstance); } \
  static T* Name() { return FInstance.load(std::memory_order_acquire); }                         \
  static constexpr const char* ClassName() { return #T; }                                        \
                                                                                                 \
 private:                                                                                        \
  friend void ::inquiry::internal::BuildSingletonInstance<T>(std::atomic<T*>&);                  \
  friend void ::inquiry::internal::ReleaseSingletonInstance<T>(std::atomic<T*>&);                \
  static inline std::atomic<T*> FInstance{nullptr};

#define INQUIRY_SINGLETON_FUNCTION(T, Name) \
  inline T* Name() { return T::Name(); }

}  // namespace inquiry
