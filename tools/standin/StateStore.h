#pragma once

#include <filesystem>
#include <string>

#include "framework/error/Error.h"
#include "tools/standin/Model.h"

namespace standin {

// The state folder: state.json with what clients changed, and files/ with
// the uploads. Every write replaces its file whole, so a crash during a
// write leaves the previous state to load.
class TStateStore {
 public:
  // Makes the folder (readable by its owner only) when it is missing;
  // raises EStandinError when it cannot.
  explicit TStateStore(std::filesystem::path aFolder);

  const std::filesystem::path& Folder() const { return FFolder; }
  std::filesystem::path StateFile() const;
  std::filesystem::path FilesFolder() const;

  // Puts a saved state over the model; nothing happens without one. Raises
  // ESeedError naming the file and JSON path of a fault. Temporary files
  // of saves that a kill cut short go first, and a state file that others
  // may read is made the owner's alone.
  void LoadInto(TModel& aModel) const;
  // False, with the reason in aError, when the state could not be written.
  // The file is readable by its owner only.
  bool Save(const TModel& aModel, vostra::PtrError aError = nullptr) const;

 private:
  std::filesystem::path FFolder;
};

}  // namespace standin
