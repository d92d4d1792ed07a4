/*
 * Hands the file to the platform layer with a hidden show mode and returns its result unchanged.
 */
#include "updater/core/SetupLauncher.h"

#include "framework/platform/Launcher.h"

namespace tarsel {

bool TShellSetupLauncher::Open(const std::filesystem::path& aFile, vostra::PtrError aError) {
  return vostra::platform::OpenFile(aFile, vostra::platform::TShowMode::Hidden, aError);
}

}  // namespace tarsel
