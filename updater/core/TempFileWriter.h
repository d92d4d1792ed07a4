#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>

namespace tarsel {

// Writes a file under a temporary name in the target's folder and renames it
// over the target only on Commit, so the target is either the old file or
// the complete new one. Dropping the writer without Commit removes the
// temporary file.
class TTempFileWriter {
 public:
  explicit TTempFileWriter(std::filesystem::path aTarget);
  ~TTempFileWriter();
  TTempFileWriter(const TTempFileWriter&) = delete;
  TTempFileWriter& operator=(const TTempFileWriter&) = delete;

  // Creates the target's folder when missing and a fresh temporary file in it.
  bool Open(std::string* aErrorText = nullptr);
  bool Write(const void* aData, std::size_t aSize, std::string* aErrorText = nullptr);
  // Flushes, closes and renames the temporary file over the target.
  bool Commit(std::string* aErrorText = nullptr);
  // Closes and removes the temporary file; the target is left as it was.
  void Abort();

  const std::filesystem::path& Target() const { return FTarget; }
  // Empty before Open and after Commit or Abort.
  const std::filesystem::path& TempPath() const { return FTemp; }

 private:
  bool Close(std::string* aErrorText);

  std::filesystem::path FTarget;
  std::filesystem::path FTemp;
  std::FILE* FFile = nullptr;
};

}  // namespace tarsel
