/*
 * Saves, reads, lists and deletes accounts through TDatabaseOpertion on the data root that BizRoot
 * sets up. Callers see a clear token in Password while the stored row holds a protected one, so
 * two fixture helpers go around the operations to the row itself, through the AppDbWorker of the
 * data manager. The token tests combine both views: save through the operations, read or alter the
 * raw column, then read through the operations again.
 */
#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <string>

#include "biz/account/inner/DatabaseOpertion.h"
#include "biz/dal/DataManager.h"
#include "framework/util/SecretBox.h"
#include "tests/biz/account/AccountPaths.h"
#include "tests/support/biz/BizRoot.h"

namespace {

using namespace account_test;
using biz::IAccount;
using biz::TAccount;
using biz::account::inner::TDatabaseOpertion;
using orvane::test::BizRoot;
using vostra::ecOtherError;
using vostra::ecParamError;
using vostra::IResPath;
using vostra::Ref;
namespace fs = std::filesystem;

Ref<IAccount> MakeAccount(const std::string& aName, const std::string& aToken,
                          const std::string& aRealId) {
  auto account = vostra::MakeRef<TAccount>();
  account->Name = aName;
  account->Password = aToken;
  account->RealId = aRealId;
  return account;
}

class DatabaseOpertionTest : public ::testing::Test {
 protected:
  // Declared first, so it is built before the operations object and destroyed after it.
  BizRoot FRoot;
  Ref<TDatabaseOpertion> FDb = vostra::MakeRef<TDatabaseOpertion>();

  // The Password column of a row as it lies in the file.
  std::string StoredPassword(const std::string& aId) {
    biz::TAppDbWorker::TAccount row;
    // EXPECT and not ASSERT, because a fatal assertion cannot return from a function that has a
    // result.
    EXPECT_TRUE(biz::TDataManager::Instance()->AppDbWorker()->GetEntity(aId, row));
    return row.Password;
  }
  void SetStoredPassword(const std::string& aId, const std::string& aValue) {
    auto worker = biz::TDataManager::Instance()->AppDbWorker();
    biz::TAppDbWorker::TAccount row;
    // A failed ASSERT returns from this helper only, and the calling test goes on.
    ASSERT_TRUE(worker->GetEntity(aId, row));
    row.Password = aValue;
    ASSERT_TRUE(worker->Replace(aId, row));
  }
};

TEST_F(DatabaseOpertionTest, WrongPathsAndMissingRowsAreTheirOwnErrors) {
  // Row 1 exists, so the path kinds that carry the id "1" are refused for their type and not for a
  // missing row.
  ASSERT_TRUE(FDb->SaveAccount(AccountPath("1"), MakeAccount("demo", "t", "u1")));
  struct Case {
    const char* What;
    std::function<bool(vostra::PtrError)> Call;  // true when it gave a result
    std::uint32_t Code;
  };
  const Case cases[] = {
      {"get nil", [&](auto e) { return !!FDb->GetAccount(nullptr, e); }, ecParamError},
      {"get root", [&](auto e) { return !!FDb->GetAccount(vostra::TResPath::Root(), e); },
       ecParamError},
      {"get folder", [&](auto e) { return !!FDb->GetAccount(AccountFolder(), e); }, ecParamError},
      {"get platform user", [&](auto e) { return !!FDb->GetAccount(RealAccountPath("1"), e); },
       ecParamError},
      {"get store", [&](auto e) { return !!FDb->GetAccount(StorePath("1", "s"), e); },
       ecParamError},
      {"get missing row", [&](auto e) { return !!FDb->GetAccount(AccountPath("9"), e); },
       ecOtherError},
      {"save platform user",
       [&](auto e) {
         return !!FDb->SaveAccount(RealAccountPath("1"), MakeAccount("a", "", ""), e);
       },
       ecParamError},
      {"save without account",
       [&](auto e) { return !!FDb->SaveAccount(AccountPath("2"), nullptr, e); }, ecParamError},
      {"delete folder", [&](auto e) { return FDb->DeleteAccount(AccountFolder(), e); },
       ecParamError},
      {"delete nil", [&](auto e) { return FDb->DeleteAccount(nullptr, e); }, ecParamError},
  };
  for (const auto& c : cases) {
    // A new error for each case keeps a code from one call out of the next check.
    Ref<vostra::IError> error;
    EXPECT_FALSE(c.Call(&error)) << c.What;
    EXPECT_EQ(CodeOf(error), c.Code) << c.What;
  }
  // A delete of a row that is not there is no error, only false.
  Ref<vostra::IError> error;
  EXPECT_FALSE(FDb->DeleteAccount(AccountPath("9"), &error));
  EXPECT_FALSE(error);
  EXPECT_TRUE(FDb->DeleteAccount(AccountPath("1"), &error));
  EXPECT_FALSE(FDb->GetAccount(AccountPath("1")));
}

TEST_F(DatabaseOpertionTest, SavesUnderTheirIdOrANewGuidAndReadBackAsNewObjects) {
  IResPath saved = FDb->SaveAccount(AccountPath("1"), MakeAccount("demo", "token-1", "u1"));
  ASSERT_TRUE(saved);
  EXPECT_TRUE(vostra::TResPath::Equal(saved, AccountPath("1")));

  // A folder path names no row, so the save picks the id and returns the full account path, folder
  // plus new GUID, which is why the count is 2.
  IResPath made = FDb->SaveAccount(AccountFolder(), MakeAccount("other", "token-2", "u2"));
  ASSERT_TRUE(made);
  ASSERT_EQ(made->Count(), 2);
  EXPECT_TRUE(vostra::TResPath::Equal(made->Parent(), AccountFolder()));
  EXPECT_TRUE(vostra::TResId::Match(made->Last(), biz::ResType_Account));
  EXPECT_TRUE(
      std::regex_match(made->Last()->Id(),
                       std::regex("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}")));

  auto ids = FDb->GetAccountIds();
  ASSERT_TRUE(ids);
  ASSERT_EQ(ids->Obj().size(), 2u);
  for (const auto& id : ids->Obj()) EXPECT_TRUE(vostra::TResId::Match(id, biz::ResType_Account));

  auto first = FDb->GetAccount(AccountPath("1"));
  auto second = FDb->GetAccount(AccountPath("1"));
  ASSERT_TRUE(first && second);
  // Two reads of one row must give two objects, so a change to one account does not show in the
  // other.
  EXPECT_NE(first.get(), second.get());
  EXPECT_EQ(first->OAccount()->Name, "demo");
  EXPECT_EQ(first->OAccount()->Password, "token-1");
  EXPECT_EQ(first->OAccount()->RealId, "u1");
  EXPECT_EQ(FDb->GetAccount(made)->OAccount()->Password, "token-2");
}

TEST_F(DatabaseOpertionTest, TheTokenIsKeptProtectedAndBoundToItsRow) {
  const std::string token = "0A1B2C3D4E5F6071";
  ASSERT_TRUE(FDb->SaveAccount(AccountPath("1"), MakeAccount("demo", token, "u1")));
  ASSERT_TRUE(FDb->SaveAccount(AccountPath("2"), MakeAccount("other", "another token", "u2")));
  // The column must carry the scheme prefix and must not contain the token in clear.
  const std::string stored = StoredPassword("1");
  EXPECT_TRUE(stored.starts_with("aesgcm1:"));
  EXPECT_EQ(stored.find(token), std::string::npos);
  EXPECT_EQ(FDb->GetAccount(AccountPath("1"))->OAccount()->Password, token);

  // Copied into another row it does not read there.
  SetStoredPassword("2", stored);
  auto copied = FDb->GetAccount(AccountPath("2"));
  ASSERT_TRUE(copied);
  EXPECT_EQ(copied->OAccount()->Password, "");
  EXPECT_EQ(copied->OAccount()->Name, "other");

  // A damaged value gives no token and no failure.
  SetStoredPassword("2", stored.substr(0, stored.size() - 6) + "AAAAAA");
  EXPECT_EQ(FDb->GetAccount(AccountPath("2"))->OAccount()->Password, "");
  SetStoredPassword("2", "aesgcm1:***");
  EXPECT_EQ(FDb->GetAccount(AccountPath("2"))->OAccount()->Password, "");

  // A row of an older build holds the clear token: it reads as it is and is
  // protected at its next save.
  SetStoredPassword("2", "old clear token");
  auto old = FDb->GetAccount(AccountPath("2"));
  EXPECT_EQ(old->OAccount()->Password, "old clear token");
  ASSERT_TRUE(FDb->SaveAccount(AccountPath("2"), old));
  EXPECT_TRUE(StoredPassword("2").starts_with("aesgcm1:"));
}

TEST_F(DatabaseOpertionTest, WithoutAUsableKeyTheAccountIsSavedWithoutItsToken) {
  ASSERT_TRUE(FDb->SaveAccount(AccountPath("1"), MakeAccount("demo", "token", "u1")));
  // Adding group read is enough to make the key refused. permissions throws when the file is
  // missing, so the key file has to exist by now.
  fs::permissions(vostra::TSecretBox::KeyFile(), fs::perms::group_read, fs::perm_options::add);
  ASSERT_TRUE(FDb->SaveAccount(AccountPath("1"), MakeAccount("demo", "new token", "u1")));
  // The save succeeds but writes an empty column: the old protected token is dropped too, and the
  // new one is not stored in clear.
  EXPECT_EQ(StoredPassword("1"), "");
  auto account = FDb->GetAccount(AccountPath("1"));
  EXPECT_EQ(account->OAccount()->Name, "demo");
  EXPECT_EQ(account->OAccount()->Password, "");
}

}  // namespace
