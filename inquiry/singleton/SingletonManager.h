#pragma once

namespace inquiry {

// What stands for a singleton class: its two class operations and its name.
struct TSingletonClass {
  void (*BuildInstance)();
  void (*ReleaseInstance)();
  const char* ClassName;
};

// The class reference of a singleton class made with INQUIRY_SINGLETON.
template <class T>
constexpr TSingletonClass SingletonClassOf() {
  return {&T::BuildInstance, &T::ReleaseInstance, T::ClassName()};
}

// Builds and releases singleton classes given by reference; the engine root
// and the presentation root derive from it.
class TSingletonManager {
 public:
  static void BuildSingleton(const TSingletonClass& aClass) { aClass.BuildInstance(); }
  static void ReleaseSingleton(const TSingletonClass& aClass) { aClass.ReleaseInstance(); }

  template <class T>
  static void BuildSingleton() {
    BuildSingleton(SingletonClassOf<T>());
  }
  template <class T>
  static void ReleaseSingleton() {
    ReleaseSingleton(SingletonClassOf<T>());
  }
};

}  // namespace inquiry
