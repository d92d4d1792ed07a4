#pragma once

#include <memory>
#include <vector>

#include "framework/arc/ArcObject.h"
#include "framework/core/Exception.h"

namespace vostra {

inline constexpr const char* kTextFactoryNotBuilt = "单例类工厂没有构建实例！";
inline constexpr const char* kTextAlreadyInit = "已经初始化";
inline constexpr const char* kTextNotInit = "还没有初始化";

// Base of the program's long-lived services. Each is built, initialised,
// uninitialised and released by its own factory.
class TSingleton {
 public:
  TSingleton() = default;
  TSingleton(const TSingleton&) = delete;
  TSingleton& operator=(const TSingleton&) = delete;
  virtual ~TSingleton() = default;

  virtual void Init() {}
  virtual void Uninit() {}
};

class ISingletonFactory {
 public:
  virtual void Build() = 0;
  virtual void Release() = 0;
  virtual void Init() = 0;
  virtual void Uninit() = 0;

 protected:
  ~ISingletonFactory() = default;
};

// Owns the one instance of T between Build and Release. The factory itself
// lives for the whole program (a function-local static of the class).
template <class T>
class TSingletonFactory final : public ISingletonFactory {
 public:
  void Build() override { FInstance = std::make_unique<T>(); }
  void Release() override { FInstance.reset(); }
  void Init() override { Instance()->Init(); }
  void Uninit() override { Instance()->Uninit(); }

  T* Instance() const {
    T* instance = FInstance.get();
    if (!instance) throw Exception(kTextFactoryNotBuilt);
    return instance;
  }
  bool IsBuilt() const { return FInstance != nullptr; }

 private:
  std::unique_ptr<T> FInstance;
};

// Declares the class functions SingletonFactory() and Instance() of a singleton class.
#define VOSTRA_SINGLETON(T)                                   \
 public:                                                      \
  static ::vostra::TSingletonFactory<T>& SingletonFactory() { \
    static ::vostra::TSingletonFactory<T> factory;            \
    return factory;                                           \
  }                                                           \
  static T* Instance() { return SingletonFactory().Instance(); }

}  // namespace vostra
