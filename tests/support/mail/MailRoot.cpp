#include "tests/support/mail/MailRoot.h"

#include <gtest/gtest.h>

#include <exception>

#include "inquiry/Units.h"
#include "inquiry/account/AccountManager.h"
#include "inquiry/config/ConfigManager.h"
#include "inquiry/config/LanguageManager.h"
#include "inquiry/server/ServerDriver.h"
#include "tests/support/TestEnv.h"

namespace orvane::test {

namespace fs = std::filesystem;

namespace {

void CopyLanguageTables(const fs::path& aProgramFolder) {
  for (const char* language : {"Default", "English"}) {
    const fs::path target = aProgramFolder / "Skin" / language;
    fs::create_directories(target);
    fs::copy_file(fs::path(ORVANE_SOURCE_DIR) / "Skin" / language / "Message.cfg",
                  target / "Message.cfg", fs::copy_options::overwrite_existing);
  }
}

}  // namespace

MailRoot::MailRoot() : MailRoot(Options{}) {}

MailRoot::MailRoot(Options aOptions) : FBiz(aOptions.Business, aOptions.StartBusiness) {
  CopyLanguageTables(FBiz.ProgramFolder());
  std::string config = aOptions.ProgramConfig;
  if (!aOptions.ServiceUrl.empty())
    config += "\n[QuellinServer]\nUrl=" + aOptions.ServiceUrl + "\n";
  if (!config.empty()) WriteFile(FBiz.ProgramFolder() / "Orvane.cfg", config);
  Build();
}

MailRoot::~MailRoot() { Release(); }

void MailRoot::Build() {
  inquiry::RegisterUnits();
  try {
    inquiry::TConfigManager::BuildInstance();
    inquiry::TLanguageManager::BuildInstance();
    inquiry::TAccountManager::BuildInstance();
    inquiry::TServerDriver::BuildInstance();
  } catch (...) {
    Release();
    throw;
  }
}

void MailRoot::Release() noexcept {
  try {
    inquiry::TServerDriver::ReleaseInstance();
    inquiry::TLanguageManager::ReleaseInstance();
    inquiry::TAccountManager::ReleaseInstance();
    inquiry::TConfigManager::ReleaseInstance();
  } catch (const std::exception& e) {
    ADD_FAILURE() << "the mail engine did not stop: " << e.what();
  }
  inquiry::UnRegisterUnits();
}

fs::path MailRoot::DataFolder() const { return FBiz.DataHome() / "Inquiry 1.0"; }

}  // namespace orvane::test
