#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <utility>

#include "framework/typ/ResPath.h"

namespace biz {

// A slot for one function that a manager installs in its Init and clears in
// its Uninit, read by code that only holds a path. Readers take a copy under
// the slot's lock and call the copy unlocked: a manager may clear the slot
// while another thread is inside the function.
template <class Signature>
class THook {
 public:
  using TFunction = std::function<Signature>;

  void Set(TFunction aFunction) {
    std::lock_guard lock(FLock);
    FFunction = std::move(aFunction);
  }
  void Clear() { Set(nullptr); }
  // A copy of the installed function; empty when none is.
  TFunction Get() const {
    std::lock_guard lock(FLock);
    return FFunction;
  }
  bool IsSet() const { return static_cast<bool>(Get()); }

 private:
  mutable std::mutex FLock;
  TFunction FFunction;
};

// The configured OrvaneUrl, FileUrl and ParvexUrl (the configuration manager).
inline THook<void(std::string& aOrvaneServerUrl, std::string& aFileServerUrl,
                  std::string& aParvexServerUrl)>
    GetServerUrlsHook;
// For an Account path, that login account's RealId; else empty (the account manager).
inline THook<void(const vostra::IResPath& aPath, std::string& aRealId)> AccountRealIdHook;
// For a Platform path, that store's RealPlatformId; else empty (the store manager).
inline THook<void(const vostra::IResPath& aPath, std::string& aRealPlatformId)> PlatformRealIdHook;
// The path of the real-platform folder (the real-platform manager).
inline THook<void(vostra::IResPath& aPath)> RealPlatformFolderHook;
// How many buyers have new inquiries on platforms of that kind (an empty id
// counts the inquiries without a platform kind). The mail engine's inquiry
// manager installs it when it is built and clears it when it is released;
// this is how the store figures reach the mail engine.
inline THook<int(const std::string& aRealPlatformId)> NewInquiryBuyersHook;

}  // namespace biz
