#pragma once

#include <filesystem>
#include <string>

#include "framework/core/Ref.h"
#include "framework/rc/RcObject.h"

namespace inquiry {

class TSQLiteDatabase;

// One per-user setting: a name and its value as text.
class TRcUserConfig : public vostra::TRcObject {
 public:
  TRcUserConfig(std::string aKey, std::string aValue)
      : FKey(std::move(aKey)), FValue(std::move(aValue)) {}

  const std::string& Key() const { return FKey; }
  const std::string& Value() const { return FValue; }

 protected:
  ~TRcUserConfig() override = default;

 private:
  std::string FKey;
  std::string FValue;
};

// The UserConfig table of Accounts.db. Every operation takes the folder that
// holds Accounts.db and opens the file for itself; without the file it does
// nothing and answers nil or false.
class TSqliteDbUserConfig {
 public:
  TSqliteDbUserConfig() = delete;

  static std::string CreateTableSql();
  // Creates the table when missing, inside a transaction.
  static void InitUserConfigTable(const std::filesystem::path& aFilePath);
  // The setting of that name; nil when it or the file is absent.
  static vostra::Ref<TRcUserConfig> Load(const std::filesystem::path& aFilePath,
                                         const std::string& aKey);
  // Stores the setting, replacing an earlier value; false without the file.
  static bool Save(const std::filesystem::path& aFilePath, const TRcUserConfig& aUserConfig);
};

// Creates UserConfig in aDb when it has no such table, inside a transaction
// (rolled back and raised again on failure).
void CreateUserConfigTableIfMissing(TSQLiteDatabase& aDb);

}  // namespace inquiry
