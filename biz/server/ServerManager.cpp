/*
 * Builds the server interfaces as one set on the first getter call and hands out raw pointers that
 * the manager keeps owning. Each getter passes through EnsureInterfaces, which sets FReady only
 * after the last interface has its URL. Uninit drops the set, and a getter called afterwards
 * builds a new one.
 */
#include "biz/server/ServerManager.h"

#include <string>
#include <type_traits>

#include "biz/Texts.h"
#include "biz/inner/ServerUrlUtils.h"
#include "framework/core/Exception.h"

namespace biz {

void TServerManager::EnsureInterfaces() {
  // Pairs with the release store at the end: a thread that sees true here also sees the finished
  // pointers, without taking the lock.
  if (FReady.load(std::memory_order_acquire)) return;
  std::lock_guard lock(FLock);
  // Another thread may have built the set while this one waited for the lock.
  if (FReady.load(std::memory_order_relaxed)) return;

  std::string orvaneUrl;
  std::string fileUrl;
  std::string parvexUrl;
  TServerUrlUtils::GetUrls(orvaneUrl, fileUrl, parvexUrl);
  // Raised before any field is assigned, so FReady stays false and the next call reads the URLs
  // again.
  if (orvaneUrl.empty() || fileUrl.empty()) throw vostra::Exception(kTextServerUrlsMissing);

  auto make = [](auto& aField, const std::string& aUrl) {
    aField = std::make_unique<typename std::remove_reference_t<decltype(aField)>::element_type>();
    aField->SetActionUrl(aUrl);
  };
  make(FAccountSi, orvaneUrl);
  make(FPlatformSi, orvaneUrl);
  make(FProductSi, orvaneUrl);
  make(FCustomerSi, orvaneUrl);
  make(FAssistantSi, orvaneUrl);
  make(FConfigSi, orvaneUrl);
  make(FFileSi, fileUrl);
  FReady.store(true, std::memory_order_release);
}

// Pointers obtained from the getters end here, so no caller may still be using one.
void TServerManager::Uninit() {
  TSingleton::Uninit();
  std::lock_guard lock(FLock);
  FReady.store(false, std::memory_order_release);
  FAccountSi.reset();
  FPlatformSi.reset();
  FProductSi.reset();
  FCustomerSi.reset();
  FAssistantSi.reset();
  FFileSi.reset();
  FConfigSi.reset();
}

TAccountServerInterface* TServerManager::AccountSi() {
  EnsureInterfaces();
  return FAccountSi.get();
}

TPlatformServerInterface* TServerManager::PlatformSi() {
  EnsureInterfaces();
  return FPlatformSi.get();
}

TProductServerInterface* TServerManager::ProductSi() {
  EnsureInterfaces();
  return FProductSi.get();
}

TCustomerServerInterface* TServerManager::CustomerSi() {
  EnsureInterfaces();
  return FCustomerSi.get();
}

TAssistantServerInterface* TServerManager::AssistantSi() {
  EnsureInterfaces();
  return FAssistantSi.get();
}

TFileServerInterface* TServerManager::FileSi() {
  EnsureInterfaces();
  return FFileSi.get();
}

TConfigServerInterface* TServerManager::ConfigSi() {
  EnsureInterfaces();
  return FConfigSi.get();
}

}  // namespace biz
