#include "updater/core/SetupLauncher.h"

#include "framework/platform/Launcher.h"

namespace tarsel {

bool TShellSetupLauncher::Open(const std::filesystem::path& aFile, std::string* aErrorText) {
  return vostra::platform::OpenFile(aFile, vostra::platform::TShowMode::Hidden, aErrorText);
}

}  // namespace tarsel
