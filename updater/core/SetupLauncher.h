#pragma once

#include <filesystem>

#include "framework/arc/ArcObject.h"
#include "framework/error/Error.h"

namespace tarsel {

// Opens the saved setup program. The real one asks the system; tests record.
class ISetupLauncher : public virtual vostra::IArcObject {
 public:
  // False, with the system's reason as the error's message, when it could
  // not be opened.
  virtual bool Open(const std::filesystem::path& aFile, vostra::PtrError aError = nullptr) = 0;
};

// Opens the file the way the desktop would, its first window hidden
// (the setup program shows its own).
class TShellSetupLauncher : public vostra::TArcObject, public virtual ISetupLauncher {
 public:
  bool Open(const std::filesystem::path& aFile, vostra::PtrError aError = nullptr) override;
};

}  // namespace tarsel
