#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "biz/server/AccountServerInterface.h"
#include "biz/server/AssistantServerInterface.h"
#include "biz/server/ConfigServerInterface.h"
#include "biz/server/CustomerServerInterface.h"
#include "biz/server/FileServerInterface.h"
#include "biz/server/PlatformServerInterface.h"
#include "biz/server/ProductServerInterface.h"
#include "framework/singleton/Singleton.h"

namespace biz {

// Holds the seven server interfaces, the only way the business layer talks
// to the business and file servers. They are made on first use from the
// configured URLs: the business server's OrvaneUrl for six, FileUrl for the
// file interface. A getter raises kTextServerUrlsMissing while either URL is
// empty. The getters may be called from any thread; the interfaces keep no
// request state, so threads share them.
class TServerManager : public vostra::TSingleton {
 public:
  void Uninit() override;

  TAccountServerInterface* AccountSi();
  TPlatformServerInterface* PlatformSi();
  TProductServerInterface* ProductSi();
  TCustomerServerInterface* CustomerSi();
  TAssistantServerInterface* AssistantSi();
  TFileServerInterface* FileSi();
  TConfigServerInterface* ConfigSi();

  VOSTRA_SINGLETON(TServerManager)

 private:
  void EnsureInterfaces();

  // Guards the first creation, so that two threads never build two sets or
  // see half a set; FReady tells later calls that all seven exist.
  std::mutex FLock;
  std::atomic<bool> FReady{false};
  std::unique_ptr<TAccountServerInterface> FAccountSi;
  std::unique_ptr<TPlatformServerInterface> FPlatformSi;
  std::unique_ptr<TProductServerInterface> FProductSi;
  std::unique_ptr<TCustomerServerInterface> FCustomerSi;
  std::unique_ptr<TAssistantServerInterface> FAssistantSi;
  std::unique_ptr<TFileServerInterface> FFileSi;
  std::unique_ptr<TConfigServerInterface> FConfigSi;
};

}  // namespace biz
