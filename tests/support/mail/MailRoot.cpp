#include "tests/support/mail/MailRoot.h"

#include <gtest/gtest.h>

#include <exception>

#include "inquiry/Business.h"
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

MailRoot::MailRoot(Options aOptions) : FBiz(aOptions.Business, false) {
  CopyLanguageTables(FBiz.ProgramFolder());
  std::string config = aOptions.ProgramConfig;
  if (!aOptions.ServiceUrl.empty())
    config += "\n[QuellinServer]\nUrl=" + aOptions.ServiceUrl + "\n";
  if (!config.empty()) WriteFile(FBiz.ProgramFolder() / "Orvane.cfg", config);
  // As in the program: the engine starts before the business root and
  // stops after it.
  try {
    if (aOptions.StartEngine) Start();
    if (aOptions.StartBusiness) FBiz.Start();
  } catch (...) {
    // No destructor runs for a root that was never made.
    if (FStarted) Stop();
    throw;
  }
}

MailRoot::~MailRoot() {
  try {
    // As in the program: the engine's threads end before the business root stops.
    if (FStarted) inquiry::TBusiness::StopThreads();
    if (FBiz.IsStarted()) FBiz.Stop();
  } catch (const std::exception& e) {
    ADD_FAILURE() << "the business root did not stop: " << e.what();
  }
  try {
    if (FStarted) Stop();
  } catch (const std::exception& e) {
    ADD_FAILURE() << "the mail engine did not stop: " << e.what();
  }
}

void MailRoot::Start() {
  // Whatever a failed Init built is released when the root goes.
  FStarted = true;
  inquiry::TBusiness::Init();
}

void MailRoot::Stop() {
  FStarted = false;
  inquiry::TBusiness::UnInit();
}

fs::path MailRoot::DataFolder() const { return FBiz.DataHome() / "Inquiry 1.0"; }

}  // namespace orvane::test
