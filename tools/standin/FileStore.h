#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "framework/error/Error.h"

namespace standin {

// The bytes of uploaded files, by upload id: in memory, or one file per
// upload in a folder (written whole, so a crash never leaves half a file).
class TFileStore {
 public:
  // An empty folder keeps the files in memory.
  explicit TFileStore(std::filesystem::path aFolder = {});

  // False, with the reason in aError, when the bytes could not be kept.
  bool Put(const std::string& aId, std::string aContent, vostra::PtrError aError = nullptr);
  std::optional<std::string> Get(const std::string& aId) const;
  void Remove(const std::string& aId);
  // Removes every file of the folder that is not the bytes of an upload in
  // aKept: uploads whose record a kill kept from being saved, and temporary
  // files of writes cut short. Only regular files go; links and folders
  // stay, and nothing is removed through a link. Gives how many went.
  // Only while nothing else writes to the store.
  std::size_t RemoveAllBut(const std::set<std::string>& aKept);

 private:
  std::filesystem::path FFolder;
  std::map<std::string, std::string> FMemory;
};

}  // namespace standin
