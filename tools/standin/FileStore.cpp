#include "tools/standin/FileStore.h"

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

}  // namespace standin
