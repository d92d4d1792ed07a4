/*
 * Carries the settings as plain public fields and publishes them by name through the class
 * information block, so generic code can reach them without knowing the type. No field is
 * refreshed once it has been filled.
 */
#pragma once

#include <string>

#include "biz/config/ConfigItem.h"

namespace biz {

// The settings as they were when the item was made.
class TNormalConfigItem : public TConfigItem {
 public:
  TNormalConfigItem();

  std::string OrvaneServerUrl;
  std::string FileServerUrl;
  std::string ParvexServerUrl;
  std::string AppUpdateServerUrl;
  std::string CommonNewsUrl;
  std::string CommonFindPasswordUrl;
  std::string CommonRegisterUrl;
  std::string CommonCustomerServiceUrl;
  std::string CommonBuyPlatformUrl;
  // The switches start off, so an item that has not been filled reads as no automatic logon and no
  // kept password.
  bool AutoLogon = false;
  bool KeepUserAndPassword = false;
  bool DebugMode = false;
  std::string MainExeMd5;
  std::string AppVersion;

  VOSTRA_ARC_CLASS_INFO(TNormalConfigItem)

 protected:
  ~TNormalConfigItem() override = default;
};

// A new field needs its own line here too; declaring it in the class does not publish it.
VOSTRA_BEGIN_CLASS_INFO(TNormalConfigItem)
VOSTRA_PARENT(TConfigItem)
VOSTRA_PROPERTY(OrvaneServerUrl)
VOSTRA_PROPERTY(FileServerUrl)
VOSTRA_PROPERTY(ParvexServerUrl)
VOSTRA_PROPERTY(AppUpdateServerUrl)
VOSTRA_PROPERTY(CommonNewsUrl)
VOSTRA_PROPERTY(CommonFindPasswordUrl)
VOSTRA_PROPERTY(CommonRegisterUrl)
VOSTRA_PROPERTY(CommonCustomerServiceUrl)
VOSTRA_PROPERTY(CommonBuyPlatformUrl)
VOSTRA_PROPERTY(AutoLogon)
VOSTRA_PROPERTY(KeepUserAndPassword)
VOSTRA_PROPERTY(DebugMode)
VOSTRA_PROPERTY(MainExeMd5)
VOSTRA_PROPERTY(AppVersion)
VOSTRA_END_CLASS_INFO()

}  // namespace biz
