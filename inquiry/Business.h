#pragma once

#include <string>

#include "inquiry/singleton/SingletonManager.h"

namespace inquiry {

class TAccountManager;
class TAppUpdateManager;
class TInquiryManager;
class TConfigManager;
class TInquiryMailManager;
class TLanguageManager;
class TRcResPath;
class TResourceManager;
class TServerDriver;
class TTempFileManager;

// The engine's root: the one door through which the program starts, reaches
// and stops the mail and inquiry engine.
//
// Init builds the engine's singletons in a fixed order and only then starts
// the mail thread, so a job never finds a singleton missing; UnInit stops the
// thread before it releases anything, in an order of its own that ends with
// the configuration, which the others read until they go. The accessors take
// no lock for that reason: nothing they hand out changes while the mail
// thread runs. Init, UnInit and ClearDataPathAllData belong to the main
// thread.
class TBusiness : public TSingletonManager {
 public:
  TBusiness() = delete;

  // Registers the engine's units, builds the singletons and starts the mail
  // thread. A singleton that raises while it is built stops Init: the ones
  // built before it stay until UnInit, and the registration this Init made is
  // taken back. A second Init raises "单例实例已经创建！" and leaves the engine
  // as it was.
  static void Init();
  // Stops the engine's threads: the mail thread (running work is cancelled)
  // and the read-state reporter (reports still waiting are dropped), and
  // waits until they have ended. The singletons stay until UnInit. The
  // threads ask the business layer for its server addresses and write to
  // the log, so the program calls this before either stops; nothing
  // happens when the engine is not built.
  static void StopThreads();
  // Stops the threads as StopThreads does, releases the singletons and
  // takes the units' registration back. Releases whatever a failed Init left.
  static void UnInit();

  // The singletons; nil before Init and after UnInit.
  static TResourceManager* ResourceManager();
  static TConfigManager* ConfigManager();
  static TLanguageManager* LanguageManager();
  static TTempFileManager* TempFileManager();
  static TAccountManager* AccountManager();
  static TInquiryMailManager* InquiryMailManager();
  static TServerDriver* ServerDriver();
  static TInquiryManager* InquiryManager();
  static TAppUpdateManager* AppUpdateManager();

  // The display text of the account that aResPath ends with: "<nil>" for no
  // path or no last id, "<错误资源类型>" when the last id names no account,
  // else the account's text form. Needs the account manager.
  static std::string ResourceToString(const TRcResPath* aResPath);
  // A path for traces: each id quoted, " -> " between them; the text of an
  // account id is left out. "<nil>" for no path, "" for an empty one.
  static std::string PesPathToGoodString(const TRcResPath* aResPath);
  // Refuses while the engine is built ("业务层已经初始化了，不能清除数据！");
  // otherwise looks up the mail data folder through a configuration of its
  // own and removes nothing.
  static void ClearDataPathAllData();
};

TResourceManager* BusinessResourceManager();
TConfigManager* BusinessConfigManager();
TLanguageManager* BusinessLanguageManager();
TAccountManager* BusinessAccountManager();
TInquiryMailManager* BusinessInquiryMailManager();
TServerDriver* BusinessServerDriver();
TInquiryManager* BusinessInquiryManager();
TAppUpdateManager* BusinessAppUpdateManager();

}  // namespace inquiry
