#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/core/Exception.h"
#include "framework/error/Error.h"

namespace vostra {

// Refuses a section, key or value that would not read back as written.
class EIniFileException : public Exception {
 public:
  explicit EIniFileException(std::string aMessage)
      : Exception(std::move(aMessage), "EIniFileException") {}
};

// An INI file held in memory: UTF-8 text, section and key names compared
// without regard to (ASCII) case, a missing file reads as empty. Values are
// kept verbatim (surrounding blanks trimmed). Changes reach the disk only
// through UpdateFile. One object may be shared by threads.
class TIniFile {
 public:
  // Reads aFile when it exists; a missing file gives an empty INI that
  // UpdateFile creates. A file that exists but cannot be read whole (not a
  // regular file, unreadable, over 16 MiB, holding a NUL) reads as empty too,
  // and UpdateFile never overwrites it.
  explicit TIniFile(std::filesystem::path aFile);
  ~TIniFile();
  TIniFile(const TIniFile&) = delete;
  TIniFile& operator=(const TIniFile&) = delete;

  const std::filesystem::path& FileName() const { return FFileName; }
  // Whether the file existed and was read whole when the object was made.
  bool Loaded() const { return FLoaded; }

  bool SectionExists(std::string_view aSection) const;
  bool ValueExists(std::string_view aSection, std::string_view aKey) const;
  // Key names of a section in file order (empty when the section is missing).
  std::vector<std::string> ReadSection(std::string_view aSection) const;
  // Section names in file order.
  std::vector<std::string> ReadSections() const;

  // aDefault when the key is missing; an empty value is returned as empty.
  std::string ReadString(std::string_view aSection, std::string_view aKey,
                         std::string_view aDefault) const;
  // Decimal (optionally signed) or hexadecimal with "0x" or "$"; aDefault when
  // missing, empty, not a number or out of range.
  int ReadInteger(std::string_view aSection, std::string_view aKey, int aDefault) const;
  // "1"/"0" as written by WriteBool, any other integer (non-zero is true), or
  // "true"/"false" without regard to case; aDefault otherwise.
  bool ReadBool(std::string_view aSection, std::string_view aKey, bool aDefault) const;

  // Raises EIniFileException, writing nothing, for
  // a section or key name with CR, LF, NUL, "=", "[" or "]" or starting with
  // ";" or "#", and for a value with CR, LF or NUL: the file would read back
  // otherwise. Values are not escaped.
  void WriteString(std::string_view aSection, std::string_view aKey, std::string_view aValue);
  void WriteInteger(std::string_view aSection, std::string_view aKey, int aValue);
  // Writes "1" or "0".
  void WriteBool(std::string_view aSection, std::string_view aKey, bool aValue);
  void DeleteKey(std::string_view aSection, std::string_view aKey);
  void EraseSection(std::string_view aSection);

  // Writes the INI to its file (UTF-8, no byte-order mark), replacing the old
  // file only once the new one is complete; makes missing parent folders.
  // The file keeps its permission bits, and a link stays a link: the file it
  // points to is replaced. Refused for a file that was not read whole.
  bool UpdateFile(PtrError aError = nullptr);

 private:
  std::optional<std::string> Lookup(std::string_view aSection, std::string_view aKey) const;

  struct TImpl;
  std::filesystem::path FFileName;
  bool FLoaded = false;
  // Why the existing file was not read whole; empty when it was or is missing.
  std::string FNotReadWhole;
  mutable std::mutex FLock;
  std::unique_ptr<TImpl> FImpl;
};

}  // namespace vostra
