/*
 * Keeps byte strings by id, in a map when no folder was given and otherwise as files named by the
 * id. Each method tests FFolder first, so one store uses only one of the two.
 */
#include "tools/standin/FileStore.h"

#include "framework/platform/Paths.h"
#include "framework/util/AtomicFile.h"
#include "tools/standin/BoundedRead.h"
#include "tools/standin/StandinTexts.h"

namespace standin {

TFileStore::TFileStore(std::filesystem::path aFolder) : FFolder(std::move(aFolder)) {}

bool TFileStore::Put(const std::string& aId, std::string aContent, vostra::PtrError aError) {
  if (FFolder.empty()) {
    FMemory[aId] = std::move(aContent);
    return true;
  }
  return vostra::TAtomicFile::WriteWhole(FFolder / aId, aContent, aError);
}

std::optional<std::string> TFileStore::Get(const std::string& aId) const {
  if (FFolder.empty()) {
    auto found = FMemory.find(aId);
    if (found == FMemory.end()) return std::nullopt;
    return found->second;
  }
  // A file above kMaxUploadBytes reads as nothing, just like a missing one.
  return ReadFileBounded(FFolder / aId, kMaxUploadBytes);
}

void TFileStore::Remove(const std::string& aId) {
  if (FFolder.empty()) {
    FMemory.erase(aId);
    return;
  }
  std::error_code ignored;
  std::filesystem::remove(FFolder / aId, ignored);
}

std::size_t TFileStore::RemoveAllBut(const std::set<std::string>& aKept) {
  if (FFolder.empty()) return 0;
  std::size_t removed = 0;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(FFolder, ec), end; !ec && it != end;
       it.increment(ec)) {
    std::error_code entryError;
    // The link test comes first because is_regular_file follows links and would accept a link to a
    // file.
    if (it->is_symlink(entryError) || !it->is_regular_file(entryError) ||
        aKept.contains(vostra::platform::PathToUtf8(it->path().filename())))
      continue;
    // Removing a name never follows a link, should one have taken its place since.
    if (std::filesystem::remove(it->path(), entryError)) ++removed;
  }
  return removed;
}

}  // namespace standin
