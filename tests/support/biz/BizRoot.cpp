/*
 * Runs the business layer inside a temporary home. The constructor redirects the environment and
 * the program folder and writes the server addresses before Start brings up the data manager and
 * then the business manager, as both must find the sandbox in place. The managers are singletons
 * of the process, so only one root should be started at a time.
 */
#include "tests/support/biz/BizRoot.h"

#include <gtest/gtest.h>

#include <exception>
#include <fstream>
#include <stdexcept>

#include "biz/BusinessManager.h"
#include "biz/dal/DataManager.h"
#include "biz/inner/Hooks.h"
#include "framework/platform/Paths.h"
#include "framework/typ/ResType.h"
#include "framework/util/IniFile.h"

namespace orvane::test {

namespace fs = std::filesystem;

namespace {

// Made in place: TempDir's folder must exist before the variables name it.
fs::path Made(const fs::path& aFolder) {
  fs::create_directories(aFolder);
  // Sets the mode exactly, whatever the umask left; the XDG rules want the runtime folder open to
  // its owner alone.
  fs::permissions(aFolder, fs::perms::owner_all);
  return aFolder;
}

}  // namespace

// FHome is declared first, so its folder exists before these members use it and is removed only
// after they have restored the variables.
BizRoot::BizRoot(std::optional<Servers> aServers, bool aStart)
    : FData("XDG_DATA_HOME", Made(FHome / "data").string()),
      FConfig("XDG_CONFIG_HOME", Made(FHome / "config").string()),
      FState("XDG_STATE_HOME", Made(FHome / "state").string()),
      FRuntime("XDG_RUNTIME_DIR", Made(FHome / "run").string()),
      FTemp("TMPDIR", Made(FHome / "tmp").string()) {
  Made(ProgramFolder());
  std::ofstream(ProgramFolder() / "Orvane", std::ios::binary) << "the program file of a test\n";
  vostra::platform::OverrideProgramFolder(ProgramFolder(), "Orvane");
  SetServers(std::move(aServers));
  if (aStart) Start();
}

BizRoot::~BizRoot() {
  try {
    if (FStarted) Stop();
  } catch (const std::exception& e) {
    // An exception leaving a destructor would end the process, so it is reported as a test failure
    // instead.
    ADD_FAILURE() << "the business root did not stop: " << e.what();
  }
  biz::GetServerUrlsHook.Clear();
  vostra::platform::OverrideProgramFolder({});
}

void BizRoot::SetServers(std::optional<Servers> aServers) {
  vostra::TIniFile config(ProgramConfigFile());
  // Erased first, so that an address left out this time does not survive from an earlier call.
  config.EraseSection("Server");
  if (aServers) {
    config.WriteString("Server", "OrvaneUrl", aServers->OrvaneUrl);
    config.WriteString("Server", "FileUrl", aServers->FileUrl);
    config.WriteString("Server", "ParvexUrl", aServers->ParvexUrl);
    if (!aServers->AppUpdateUrl.empty())
      config.WriteString("Server", "AppUpdateUrl", aServers->AppUpdateUrl);
  }
  vostra::Ref<vostra::IError> error;
  if (!config.UpdateFile(&error))
    throw std::runtime_error("AppConfig.Ini not written: " + vostra::TError::MessageOf(error));
}

void BizRoot::Start() {
  auto& data = biz::TDataManager::SingletonFactory();
  auto& business = biz::TBusinessManager::SingletonFactory();
  data.Build();
  try {
    data.Init();
  } catch (...) {
    data.Release();
    throw;
  }
  business.Build();
  try {
    business.Init();
  } catch (...) {
    // What the batch started before the failure stops again, so the next
    // root of the process starts clean.
    const auto factories = biz::TBusinessManager::BusinessFactories();
    // Every factory is uninitialised before any is released, last one first, and an exception from
    // one does not keep the others from stopping.
    for (auto it = factories.rbegin(); it != factories.rend(); ++it) {
      try {
        (*it)->Uninit();
      } catch (...) {
      }
    }
    for (auto it = factories.rbegin(); it != factories.rend(); ++it) (*it)->Release();
    business.Release();
    // The data manager had started fully, so it gets both steps, while the business manager, whose
    // Init failed, is only released.
    data.Uninit();
    data.Release();
    vostra::TResTypeUtils::setUtils(nullptr);
    throw;
  }
  FStarted = true;
}

void BizRoot::Stop() {
  // Cleared before anything can throw, so the destructor does not stop the root a second time.
  FStarted = false;
  auto& data = biz::TDataManager::SingletonFactory();
  auto& business = biz::TBusinessManager::SingletonFactory();
  // The first failure is kept while the remaining steps still run, then rethrown at the end; if
  // both managers throw, the business manager's exception is the one passed on.
  std::exception_ptr failure;
  try {
    business.Uninit();
  } catch (...) {
    failure = std::current_exception();
  }
  business.Release();
  try {
    data.Uninit();
  } catch (...) {
    if (!failure) failure = std::current_exception();
  }
  data.Release();
  vostra::TResTypeUtils::setUtils(nullptr);
  if (failure) std::rethrow_exception(failure);
}

}  // namespace orvane::test
