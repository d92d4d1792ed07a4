#pragma once

#include <filesystem>
#include <string>

#include "framework/arc/ArcObject.h"

namespace tarsel {

// Opens the saved setup program. The real one asks the system; tests record.
class ISetupLauncher : public virtual vostra::IArcObject {
 public:
  // False, with the reason in aErrorText, when the system could not open it.
  virtual bool Open(const std::filesystem::path& aFile, std::string* aErrorText) = 0;
};

// Opens the file the way the desktop would, its first window hidden
// (the setup program shows its own).
class TShellSetupLauncher : public vostra::TArcObject, public virtual ISetupLauncher {
 public:
  bool Open(const std::filesystem::path& aFile, std::string* aErrorText) override;
};

}  // namespace tarsel
