/*
 * Gives each store test a mail root of its own with one saved account, plus helpers that build
 * resource paths, open the account's database directly and turn result lists into comparable
 * texts. SetUp saves the account before the test body runs, while paths for other account ids can
 * be built without saving anything.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/rc/RcList.h"
#include "inquiry/account/AccountManager.h"
#include "inquiry/data/SQLiteDatabase.h"
#include "inquiry/res/ResPath.h"
#include "tests/support/mail/MailRoot.h"

namespace store_test {

namespace fs = std::filesystem;
using vostra::Ref;

// An account "trader01" with its Account.db, and one without ("nodb01").
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto account =
        Accounts().GetAccount(inquiry::TRcResId::Create(inquiry::rtCloudAccount, kAccount).get());
    Accounts().SaveAccount(account.get());
  }

  static constexpr const char* kAccount = "trader01";

  static inquiry::TAccountManager& Accounts() { return *inquiry::AccountManager(); }
  static Ref<inquiry::TRcResPath> AccountPath(const std::string& aId = kAccount) {
    return Accounts().GetAccountResPath(aId);
  }
  static Ref<inquiry::TRcResPath> PlatformPath(const std::string& aPlatform,
                                               const std::string& aId = kAccount) {
    return AccountPath(aId)->Append(
        inquiry::TRcResId::Create(inquiry::rtPlatform, aPlatform).get());
  }
  // The Ref is nil when the account is not of the SQLite kind, because the pointer cast then gives
  // null.
  static Ref<inquiry::TRcAccountForSqlite> Stored(const Ref<inquiry::TRcAccount>& aAccount) {
    return Ref<inquiry::TRcAccountForSqlite>(
        dynamic_cast<inquiry::TRcAccountForSqlite*>(aAccount.get()));
  }
  // A connection of the test's own to the account's database.
  std::unique_ptr<inquiry::TSQLiteDatabase> OpenDb() const {
    // SQLite shows this connection only what others have committed, so a row seen here was really
    // committed.
    return std::make_unique<inquiry::TSQLiteDatabase>(FRoot.AccountsFolder() / kAccount /
                                                      "Account.db");
  }

  template <class T>
  static std::vector<std::string> IdTexts(const Ref<vostra::TRcList<T>>& aList) {
    std::vector<std::string> texts;
    // A nil list gives the same result as an empty one; tests that must tell them apart check the
    // list itself.
    if (!aList) return texts;
    for (int i = 0; i < aList->GetCount(); ++i) {
      // Bare ids give just their id text; other items, such as paths, give their full text.
      if constexpr (std::is_same_v<T, inquiry::TRcResId>)
        texts.push_back(aList->GetItem(i)->Id());
      else
        texts.push_back(aList->GetItem(i)->ToString());
    }
    return texts;
  }

  orvane::test::MailRoot FRoot;
};

}  // namespace store_test
