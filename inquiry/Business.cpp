#include "inquiry/Business.h"

#include <exception>

#include "framework/core/Exception.h"
#include "framework/log/Log.h"
#include "framework/platform/Paths.h"
#include "inquiry/Texts.h"
#include "inquiry/Units.h"
#include "inquiry/account/Account.h"
#include "inquiry/account/AccountManager.h"
#include "inquiry/appupdate/AppUpdateManager.h"
#include "inquiry/config/ConfigManager.h"
#include "inquiry/config/LanguageManager.h"
#include "inquiry/inquiry/InquiryMailManager.h"
#include "inquiry/inquiry/InquiryManager.h"
#include "inquiry/listing/ResourceManager.h"
#include "inquiry/mail/TempFileManager.h"
#include "inquiry/res/ResPath.h"
#include "inquiry/server/ServerDriver.h"

namespace inquiry {

using vostra::lolDebug;
using vostra::lolError;
using vostra::lolInfo;
using vostra::TLog;

namespace {

// clang-format off
// The order in which Init builds the singletons. The resource manager needs
// nothing at its build; every one after it reads the configuration.
constexpr TSingletonClass kBuildOrder[] = {
    SingletonClassOf<TResourceManager>(),
    SingletonClassOf<TConfigManager>(),
    SingletonClassOf<TLanguageManager>(),
    SingletonClassOf<TTempFileManager>(),
    SingletonClassOf<TAccountManager>(),
    SingletonClassOf<TServerDriver>(),
    SingletonClassOf<TInquiryManager>(),
    SingletonClassOf<TInquiryMailManager>(),
    SingletonClassOf<TAppUpdateManager>(),
};

// The order in which UnInit releases them; not the reverse of the build.
// The driver goes first, as freeing it waits for the mail thread to end;
// the configuration goes last.
constexpr TSingletonClass kReleaseOrder[] = {
    SingletonClassOf<TServerDriver>(),
    SingletonClassOf<TResourceManager>(),
    SingletonClassOf<TTempFileManager>(),
    SingletonClassOf<TInquiryManager>(),
    SingletonClassOf<TInquiryMailManager>(),
    SingletonClassOf<TLanguageManager>(),
    SingletonClassOf<TAccountManager>(),
    SingletonClassOf<TAppUpdateManager>(),
    SingletonClassOf<TConfigManager>(),
};
// clang-format on

// Set while the engine's units are registered by Init, so that a second
// Init does not register them twice and UnInit takes back only what Init gave.
bool gUnitsRegistered = false;

}  // namespace

void TBusiness::Init() {
  auto method = TLog::MEnterExit(lolInfo, lolDebug, kLogBusinessInit);
  const bool registersUnits = !gUnitsRegistered;
  if (registersUnits) {
    RegisterUnits();
    gUnitsRegistered = true;
  }
  try {
    for (const TSingletonClass& singleton : kBuildOrder) {
      TLog::OFmt(lolDebug, kLogBusinessBuild, singleton.ClassName);
      BuildSingleton(singleton);
    }
  } catch (...) {
    // The singletons built so far stay, but the registration goes: a program
    // that fails to start ends without UnInit, and a registry still filled
    // at its end counts as a fault. A second Init leaves the first one's.
    if (registersUnits) {
      gUnitsRegistered = false;
      try {
        UnRegisterUnits();
      } catch (const std::exception& unregisterFailure) {
        TLog::OFmt(lolError, kLogBusinessUnRegisterFailed,
                   vostra::ExceptionClassName(unregisterFailure), unregisterFailure.what());
      }
    }
    throw;
  }
  TServerDriver::ServerDriver()->Init();
}

void TBusiness::StopThreads() {
  if (TServerDriver* driver = TServerDriver::ServerDriver()) driver->StopThreads();
}

void TBusiness::UnInit() {
  auto method = TLog::MEnterExit(lolInfo, lolDebug, kLogBusinessUnInit);
  StopThreads();
  for (const TSingletonClass& singleton : kReleaseOrder) {
    TLog::OFmt(lolDebug, kLogBusinessRelease, singleton.ClassName);
    ReleaseSingleton(singleton);
  }
  if (gUnitsRegistered) {
    gUnitsRegistered = false;
    UnRegisterUnits();
  }
}

TResourceManager* TBusiness::ResourceManager() { return TResourceManager::ResourceManager(); }
TConfigManager* TBusiness::ConfigManager() { return TConfigManager::ConfigManager(); }
TLanguageManager* TBusiness::LanguageManager() { return TLanguageManager::LanguageManager(); }
TTempFileManager* TBusiness::TempFileManager() { return TTempFileManager::TempFileManager(); }
TAccountManager* TBusiness::AccountManager() { return TAccountManager::AccountManager(); }
TInquiryMailManager* TBusiness::InquiryMailManager() {
  return TInquiryMailManager::InquiryMailManager();
}
TServerDriver* TBusiness::ServerDriver() { return TServerDriver::ServerDriver(); }
TInquiryManager* TBusiness::InquiryManager() { return TInquiryManager::InquiryManager(); }
TAppUpdateManager* TBusiness::AppUpdateManager() { return TAppUpdateManager::AppUpdateManager(); }

std::string TBusiness::ResourceToString(const TRcResPath* aResPath) {
  TRcResId* last = aResPath ? aResPath->Last() : nullptr;
  if (last == nullptr) return kTextResourceNil;
  if (!last->IsType(rtCloudAccount)) return kTextResourceWrongType;
  const vostra::Ref<TRcAccount> account =
      BuiltSingleton(TAccountManager::AccountManager(), kTextAccountManagerNotBuilt)
          .GetAccount(last);
  return account ? account->ToString() : std::string(kTextResourceMissing);
}

std::string TBusiness::PesPathToGoodString(const TRcResPath* aResPath) {
  if (aResPath == nullptr) return kTextResourceNil;
  std::string text;
  for (int i = 0; i < aResPath->Count(); ++i) {
    if (i > 0) text += kTextGoodPathSeparator;
    text += '"';
    const TRcResId* id = aResPath->At(i);
    if (id == nullptr)
      text += "nil";
    else if (!id->IsType(rtCloudAccount))
      text += id->ToString();
    text += '"';
  }
  return text;
}

void TBusiness::ClearDataPathAllData() {
  if (TConfigManager::ConfigManager() != nullptr) throw vostra::Exception(kTextBusinessAlreadyInit);
  BuildSingleton<TConfigManager>();
  // Released however the look-up ends: a configuration left standing would
  // make the next Init fail.
  struct TRelease {
    ~TRelease() { ReleaseSingleton<TConfigManager>(); }
  } release;
  TLog::OFmt(lolInfo, kLogClearDataPathAllData,
             vostra::platform::PathToUtf8(TConfigManager::ConfigManager()->DataPath()));
}

TResourceManager* BusinessResourceManager() { return TBusiness::ResourceManager(); }
TConfigManager* BusinessConfigManager() { return TBusiness::ConfigManager(); }
TLanguageManager* BusinessLanguageManager() { return TBusiness::LanguageManager(); }
TAccountManager* BusinessAccountManager() { return TBusiness::AccountManager(); }
TInquiryMailManager* BusinessInquiryMailManager() { return TBusiness::InquiryMailManager(); }
TServerDriver* BusinessServerDriver() { return TBusiness::ServerDriver(); }
TInquiryManager* BusinessInquiryManager() { return TBusiness::InquiryManager(); }
TAppUpdateManager* BusinessAppUpdateManager() { return TBusiness::AppUpdateManager(); }

}  // namespace inquiry
