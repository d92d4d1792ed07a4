#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/error/Error.h"

namespace ui {

// Starts programs for the screens. The program uses the real one; tests put
// a recording or failing one in its place.
class IProcessLauncher {
 public:
  virtual ~IProcessLauncher() = default;
  // Starts aProgram detached from this process with aArgs. False, with the
  // system's reason as the error's message, when it could not be started.
  virtual bool StartDetached(const std::filesystem::path& aProgram,
                             const std::vector<std::string>& aArgs,
                             vostra::PtrError aError = nullptr) = 0;
};

// Over vostra::platform::StartDetached.
class TRealProcessLauncher : public IProcessLauncher {
 public:
  bool StartDetached(const std::filesystem::path& aProgram, const std::vector<std::string>& aArgs,
                     vostra::PtrError aError = nullptr) override;
};

// The launcher in use; any thread. The one handed out stays alive while its
// caller holds it, even when another is put in place meanwhile.
std::shared_ptr<IProcessLauncher> ProcessLauncher();
// Puts aLauncher in place; nullptr puts the real launcher back.
void SetProcessLauncher(std::shared_ptr<IProcessLauncher> aLauncher);

}  // namespace ui
