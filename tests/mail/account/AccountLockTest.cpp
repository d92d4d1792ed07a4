#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>

#include "inquiry/account/AccountForSqlite.h"
#include "tests/mail/account/AccountFixture.h"
#include "tests/support/WaitUntil.h"

using namespace account_test;
using namespace inquiry;

namespace {

// Whether another thread waits to lock aMutex, which the calling thread
// holds: glibc turns the futex word of a locked mutex to 2 once a thread has
// to wait for it, and it stays so until the holder lets go.
bool AnotherThreadWaitsFor(std::recursive_mutex& aMutex) {
#ifdef __GLIBC__
  return std::atomic_ref<int>(aMutex.native_handle()->__data.__lock).load() == 2;
#else
  return false;
#endif
}

}  // namespace

// The main thread and the mail thread share one record and its one
// connection: a store's transaction on one thread must not swallow, or be
// broken by, the other thread's save.
TEST_F(AccountTest, ASaveWaitsForAnotherThreadsTransactionOnTheSameConnection) {
#ifndef __GLIBC__
  GTEST_SKIP() << "only glibc shows who waits for a mutex";
#endif
  auto account = Accounts().GetAccount(TRcResId::Create(rtCloudAccount, "trader01").get());
  Accounts().SaveAccount(account.get());
  auto stored = Stored(account);

  std::promise<void> holding;
  std::atomic<bool> saved{false};
  std::jthread store([&] {
    TAccountDbLocker locker(*stored);
    TSQLiteDatabase* db = stored->GetDb();
    db->BeginTransaction();
    db->ExecSQL("replace into [UserConfig]([Key], [Value]) values('Held', 'by the store')");
    holding.set_value();
    // The save either gets in (and is done at once) or waits for the lock;
    // it must wait until the commit.
    EXPECT_TRUE(orvane::test::WaitUntil(
        [&] { return saved.load() || AnotherThreadWaitsFor(stored->Lock()); },
        std::chrono::seconds(10)));
    EXPECT_FALSE(saved.load());
    db->Commit();
  });

  holding.get_future().wait();
  account->SetEmail("li@example.com");
  EXPECT_NO_THROW(Accounts().SaveAccount(account.get()));
  saved = true;
  store.join();

  auto db = OpenDb("trader01");
  EXPECT_EQ(db->GetTableValue("select count(*) from [UserConfig] where [Key] = 'Held'"), 1);
  EXPECT_EQ(InfoValue("trader01", "Email"), "li@example.com");
}

// The stores get the record's connection through a holder and take the
// record's lock through it; the holder keeps both when the record goes.
TEST_F(AccountTest, FetchDbHandsTheStoresTheRecordsConnectionAndLock) {
  auto account = Accounts().GetAccount(TRcResId::Create(rtCloudAccount, "trader02").get());
  Accounts().SaveAccount(account.get());
  auto stored = Stored(account);
  vostra::Ref<TRcSimpleFetchDb> holder = stored->FetchDb();
  ASSERT_EQ(holder->Db(), stored->GetDb());
  ASSERT_EQ(holder->DbLock(), &stored->Lock());

  std::promise<void> locked;
  std::promise<void> release;
  std::jthread store([&] {
    TFetchDbLocker locker(holder.get());
    locked.set_value();
    release.get_future().wait();
  });
  locked.get_future().wait();
  EXPECT_FALSE(stored->Lock().try_lock());
  release.set_value();
  store.join();
  ASSERT_TRUE(stored->Lock().try_lock());
  stored->Lock().unlock();

  TSQLiteDatabase* db = holder->Db();
  account = nullptr;
  stored = nullptr;
  Accounts().DeleteAccount(TRcResId::Create(rtCloudAccount, "trader02").get());
  TFetchDbLocker locker(holder.get());
  EXPECT_EQ(db->GetTableValue("select count(*) from [Info] where [Field] = 'Name'"), 1);

  // A holder without a lock locks nothing.
  EXPECT_EQ(TRcSimpleFetchDb::Create(nullptr)->DbLock(), nullptr);
  TFetchDbLocker none(nullptr);
}
