/*
 * Lets account tests look at an account from two sides: through the account manager, and through a
 * separate database connection that bypasses it. DbFile builds the path, OpenDb connects to it,
 * and InfoValue and SetInfo each open such a connection for a single statement on the Info table.
 * The observer keeps the notifications it receives as plain texts to compare.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/arc/ArcObject.h"
#include "framework/log/Log.h"
#include "inquiry/account/AccountManager.h"
#include "inquiry/data/SQLiteDatabase.h"
#include "inquiry/data/SQLiteQueryEx.h"
#include "inquiry/data/SQLiteUniTable.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/TestEnv.h"
#include "tests/support/mail/MailRoot.h"

namespace account_test {

namespace fs = std::filesystem;

// The texts of a list of ids, in its order.
inline std::vector<std::string> Ids(const vostra::Ref<vostra::TRcList<inquiry::TRcResId>>& aList) {
  std::vector<std::string> ids;
  for (inquiry::TRcResId* id : *aList) ids.push_back(id->Id());
  return ids;
}

// Records what the account manager tells its observers.
class RecordingObserver : public vostra::TArcObject, public virtual inquiry::IAccountObserver {
 public:
  void OnContentChanged(inquiry::TRcResId* aResId) override {
    Events.push_back("content:" + (aResId ? aResId->Id() : std::string("nil")));
  }
  void OnChanged() override { Events.push_back("changed"); }

  // In the order of the calls: "changed", "content:trader01" for that id, or "content:nil" for a
  // null id.
  std::vector<std::string> Events;

 protected:
  ~RecordingObserver() override = default;
};

class AccountTest : public ::testing::Test {
 protected:
  orvane::test::MailRoot FRoot;

  static inquiry::TAccountManager& Accounts() { return *inquiry::AccountManager(); }
  static vostra::Ref<inquiry::TRcResId> Id(const std::string& aId) {
    return inquiry::TRcResId::Create(inquiry::rtCloudAccount, aId);
  }
  static vostra::Ref<inquiry::TRcAccountForSqlite> Stored(
      const vostra::Ref<inquiry::TRcAccount>& a) {
    // A record of another class makes the cast give null, so the result holds an object only for a
    // record kept in SQLite.
    return vostra::Ref<inquiry::TRcAccountForSqlite>(
        dynamic_cast<inquiry::TRcAccountForSqlite*>(a.get()));
  }
  fs::path DbFile(const std::string& aId) const {
    // The id is used unchanged as the folder name, so this fits only ids that the store does not
    // rewrite.
    return FRoot.AccountsFolder() / aId / "Account.db";
  }

  // A connection of the test's own to an account's database.
  std::unique_ptr<inquiry::TSQLiteDatabase> OpenDb(const std::string& aId) const {
    return std::make_unique<inquiry::TSQLiteDatabase>(DbFile(aId));
  }
  // The Info value of a field as text, through a connection of the test's own.
  std::string InfoValue(const std::string& aId, const std::string& aField) const {
    auto db = OpenDb(aId);
    auto row = db->GetUniTable("select [Value] from [Info] where [Field] = ?",
                               [&](inquiry::TSQLiteUniTable& t) { t.BindStr(1, aField); });
    return row->Eof() ? "<none>" : row->FieldAsString(0);
  }
  void SetInfo(const std::string& aId, const std::string& aField, const std::string& aValue) const {
    auto db = OpenDb(aId);
    // Overwriting relies on Field being unique in the table; without that, SQLite would add a
    // second row.
    db->ExecSQL("replace into [Info]([Field], [Value]) values(?, ?)",
                [&](inquiry::TSQLiteQueryEx& q) {
                  q.BindStr(1, aField);
                  q.BindStr(2, aValue);
                });
  }
};

using orvane::test::CapturedLog;

}  // namespace account_test
