#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace orvane::test {

// Sets (or, with nullopt, removes) an environment variable for the life of
// the object and puts back what was there before.
class ScopedEnv {
 public:
  ScopedEnv(const char* aName, std::optional<std::string> aValue) : FName(aName) {
    if (const char* old = std::getenv(aName)) FOld = old;
    Set(aValue);
  }
  ~ScopedEnv() { Set(FOld); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  void Set(const std::optional<std::string>& aValue) {
    if (aValue)
      ::setenv(FName.c_str(), aValue->c_str(), 1);
    else
      ::unsetenv(FName.c_str());
  }

  std::string FName;
  std::optional<std::string> FOld;
};

}  // namespace orvane::test
