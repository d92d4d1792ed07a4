#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace inquiry {

class TSQLiteDatabase;

// The directory of mail accounts, Accounts/Accounts.db: one row per account
// with its place in the list and whether it is marked deleted. Every
// operation opens the file for itself. Ids are always bound as parameters.
// Reads treat a missing folder, file or table, and any SQLite error, as no
// row (an error is logged); nothing here raises but OpenOrCreate.
class TAccountDirectory {
 public:
  // What Remove did.
  enum class TRemoved { Marked, Removed, Absent, Failed };

  TAccountDirectory() = delete;

  // Accounts.db in aAccountsFolder; the folder is made when missing and a
  // new file gets the Account table and user version 1. Raises on failure.
  static std::shared_ptr<TSQLiteDatabase> OpenOrCreate(
      const std::filesystem::path& aAccountsFolder);

  // A row of aId that is not marked deleted.
  static bool IsPresent(const std::filesystem::path& aAccountsFolder, const std::string& aId);
  // The ids not marked deleted, in their order; an error ends the list.
  static std::vector<std::string> PresentIds(const std::filesystem::path& aAccountsFolder);
  // Adds a row of aId at the end of the list unless one exists, marked or
  // not (the directory is made when missing). True when a row was added.
  static bool Add(const std::filesystem::path& aAccountsFolder, const std::string& aId);
  // A present row is marked deleted, a marked one removed.
  static TRemoved Remove(const std::filesystem::path& aAccountsFolder, const std::string& aId);
};

}  // namespace inquiry
