/*
 * Exercises retain counting and the autorelease pools that put a release off until later. A probe
 * starts with one reference owned by the test, which either calls Release or hands that reference
 * to the thread's innermost open pool through AutoRelease. A pool drops its entries when it ends
 * or leaves scope, last added first, and DestructionLog shows when and in what order destructors
 * ran. Pools nest, so an inner one has to end before the outer one.
 */
#include <gtest/gtest.h>

#include <regex>
#include <stdexcept>
#include <thread>

#include "framework/rc/AutoReleasePool.h"
#include "framework/rc/RcObject.h"
#include "tests/framework/models/Probe.h"

using namespace vostra;
using orvane::test::DestructionLog;
using orvane::test::TRcProbe;
using Pool = TRetainCountObjectAutoReleasePool;

// The probe's destructor is protected, so a plain delete does not compile here. Deleting directly
// would bypass the count while others still hold references.
static_assert(!orvane::test::Deletable<TRcProbe>, "a retain-counted object must not be deletable");
static_assert(!orvane::test::Deletable<TRcObject>, "a retain-counted object must not be deletable");

namespace {

// Detach gives up the Ref without releasing, so the caller owns the one reference and must pass it
// to Release or AutoRelease exactly once.
TRcProbe* NewProbe(DestructionLog& log, std::string name = {}) {
  return MakeRef<TRcProbe>(log, std::move(name)).Detach();
}

// Unrelated to TRcProbe; serves as the wrong target class for RetainAs.
class TOtherRc : public TRcObject {};

// Autoreleases a new probe from its destructor.
class TAutoReleasingOnDestroy : public TRcObject {
 public:
  TAutoReleasingOnDestroy(DestructionLog& aLog, TRcProbe** aMade) : FLog(aLog), FMade(aMade) {}

 protected:
  ~TAutoReleasingOnDestroy() override {
    *FMade = NewProbe(FLog, "made-in-destructor");
    (*FMade)->AutoRelease();
  }

 private:
  DestructionLog& FLog;
  // Points at a variable of the test, so the new probe can still be found once this object is
  // gone.
  TRcProbe** FMade;
};

// Runs a pool of its own from its destructor, autoreleasing into it.
class TPoolingOnDestroy : public TRcObject {
 public:
  explicit TPoolingOnDestroy(DestructionLog& aLog) : FLog(aLog) {}

 protected:
  // This pool opens and closes while another pool may be in the middle of draining, so the
  // thread's pool stack has to be usable at that point.
  ~TPoolingOnDestroy() override {
    TRetainCountObjectAutoReleasePool::DoProc(
        [this] { TRcObject::CreateAndAutoRelease<TRcProbe>(FLog, "made-in-destructor"); });
  }

 private:
  DestructionLog& FLog;
};

}  // namespace

TEST(RcObject, RetainOfNilIsNil) {
  TRcObject* nothing = nullptr;
  EXPECT_EQ(Retain(nothing), nullptr);
  EXPECT_EQ(RetainAs<TRcProbe>(nullptr), nullptr);
}

TEST(RcObject, CreateAndAutoReleaseLivesUntilThePoolEnds) {
  DestructionLog log;
  TRcProbe* kept = nullptr;
  Pool::DoProc([&] {
    TRcObject::CreateAndAutoRelease<TRcProbe>(log);
    kept = TRcObject::CreateAndAutoRelease<TRcProbe>(log);
    // Raises this probe from 1 to 2. The pool's end takes one reference from both probes, so the
    // first dies and this one stays at 1.
    kept->Retain();
    EXPECT_EQ(log.Count, 0);
  });
  EXPECT_EQ(log.Count, 1);
  EXPECT_EQ(kept->RetainCount(), 1);
  kept->Release();
  EXPECT_EQ(log.Count, 2);
}

TEST(RcObject, AutoreleasedTwiceIsReleasedTwice) {
  DestructionLog log;
  {
    Pool pool;
    TRcProbe* p = NewProbe(log);
    // Each AutoRelease below hands one reference to the pool, so two are needed before the object
    // is added twice.
    p->Retain();
    EXPECT_EQ(p->RetainCount(), 2);
    p->AutoRelease();
    p->AutoRelease();
    EXPECT_EQ(pool.Count(), 2u);
    pool.End();
    EXPECT_EQ(log.Count, 1);
  }
  // Leaving the scope after an explicit End must not release the entries again.
  EXPECT_EQ(log.Count, 1);
}

TEST(RcObject, PoolReleasesLastAddedFirstAndInnerBeforeOuter) {
  DestructionLog log;
  {
    Pool outer;
    NewProbe(log, "outer-1")->AutoRelease();
    {
      Pool inner;
      NewProbe(log, "inner-1")->AutoRelease();
      NewProbe(log, "inner-2")->AutoRelease();
    }
    EXPECT_EQ(log.Order, (std::vector<std::string>{"inner-2", "inner-1"}));
    NewProbe(log, "outer-2")->AutoRelease();
  }
  EXPECT_EQ(log.Order, (std::vector<std::string>{"inner-2", "inner-1", "outer-2", "outer-1"}));
  EXPECT_EQ(TAutoReleasePoolManager::Current(), nullptr);
}

TEST(RcObject, EndingAnOuterPoolWhileAnInnerIsOpenRaisesAndChangesNothing) {
  DestructionLog log;
  {
    Pool outer;
    NewProbe(log, "outer")->AutoRelease();
    Pool inner;
    NewProbe(log, "inner")->AutoRelease();
    // The refusal has to come before anything is released or popped: the inner pool stays current,
    // and both pools can then be ended in the right order.
    EXPECT_THROW(outer.End(), EInvalidPointer);
    EXPECT_FALSE(outer.Ended());
    EXPECT_EQ(log.Count, 0);
    EXPECT_EQ(TAutoReleasePoolManager::Current()->PeekPool(), &inner);
    inner.End();
    outer.End();
  }
  EXPECT_EQ(log.Order, (std::vector<std::string>{"inner", "outer"}));
}

TEST(RcObject, DoProcEndsThePoolWhenTheProcedureRaises) {
  DestructionLog log;
  EXPECT_THROW(Pool::DoProc([&] {
                 TRcObject::CreateAndAutoRelease<TRcProbe>(log);
                 throw std::runtime_error("boom");
               }),
               std::runtime_error);
  EXPECT_EQ(log.Count, 1);
  EXPECT_EQ(TAutoReleasePoolManager::Current(), nullptr);
}

TEST(RcObject, AutoreleaseFromADrainingDestructorGoesToTheOuterPool) {
  DestructionLog log;
  TRcProbe* made = nullptr;
  {
    Pool outer;
    {
      Pool inner;
      // The inner pool is already draining when this destructor calls AutoRelease. The new probe
      // lands in the outer pool and is still alive after the inner block, hence the count of 0.
      MakeRef<TAutoReleasingOnDestroy>(log, &made).Detach()->AutoRelease();
    }
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(log.Count, 0);
    EXPECT_EQ(outer.Count(), 1u);
  }
  EXPECT_EQ(log.Order, std::vector<std::string>{"made-in-destructor"});
}

TEST(RcObject, DestructorRunningItsOwnPoolWhileTheOnlyPoolDrains) {
  DestructionLog log;
  {
    Pool only;
    NewProbe(log, "first")->AutoRelease();
    MakeRef<TPoolingOnDestroy>(log).Detach()->AutoRelease();
  }
  // The pooling object was added last and goes first. Its own pool destroys its probe before the
  // drain moves on to "first".
  EXPECT_EQ(log.Order, (std::vector<std::string>{"made-in-destructor", "first"}));
  EXPECT_EQ(TAutoReleasePoolManager::Current(), nullptr);
}

TEST(RcObject, AutoreleaseWithoutAPoolRaises) {
  DestructionLog log;
  TRcProbe* p = NewProbe(log);
  EXPECT_THROW(p->AutoRelease(), EInvalidPointer);
  // A failed AutoRelease leaves the reference with the caller, who still has to release it.
  EXPECT_EQ(p->RetainCount(), 1);
  p->Release();
  EXPECT_EQ(log.Count, 1);

  // Nobody owns what CreateAndAutoRelease could not hand to a pool.
  EXPECT_THROW(TRcObject::CreateAndAutoRelease<TRcProbe>(log), EInvalidPointer);
  EXPECT_EQ(log.Count, 2);
}

TEST(RcObject, RetainAsChecksTheClass) {
  DestructionLog log;
  TRcProbe* p = NewProbe(log);
  EXPECT_THROW(RetainAs<TOtherRc>(p), EInvalidCast);
  // A refused cast must not leave an extra reference behind.
  EXPECT_EQ(p->RetainCount(), 1);
  TRcProbe* again = RetainAs<TRcProbe>(p);
  EXPECT_EQ(again, p);
  EXPECT_EQ(p->RetainCount(), 2);
  p->Release();
  p->Release();
  EXPECT_EQ(log.Count, 1);
}

TEST(RcObject, InterfaceReferencesCountLikeRetain) {
  DestructionLog log;
  TRcProbe* p = NewProbe(log);
  {
    // Building a Ref from a raw pointer takes a reference of its own, 1 to 2, and gives it back at
    // the end of the block.
    Ref<IRcInterface> intf(p);
    EXPECT_EQ(p->RetainCount(), 2);
    EXPECT_EQ(intf->GetRcObject(), p);
  }
  EXPECT_EQ(p->RetainCount(), 1);
  p->Release();
  EXPECT_EQ(log.Count, 1);
}

TEST(RcObject, ToStringIsClassNameColonAddress) {
  DestructionLog log;
  auto p = MakeRef<TRcProbe>(log);
  std::string text = p->ToString();
  // The address is padded to 16 upper-case hex digits.
  EXPECT_TRUE(std::regex_match(text, std::regex("TRcProbe:[0-9A-F]{16}"))) << text;
  EXPECT_TRUE(p->Equals(p.get()));
  EXPECT_EQ(p->HashCode(), p->HashCode());
}

TEST(RcObject, MessageStepWithoutAMessageStillOpensAndClosesAPool) {
  bool sawPool = false;
  bool result = HandleMessage([&] {
    sawPool = TAutoReleasePoolManager::Current() != nullptr;
    return false;
  });
  EXPECT_FALSE(result);
  EXPECT_TRUE(sawPool);
  EXPECT_EQ(TAutoReleasePoolManager::Current(), nullptr);
}

TEST(RcObject, MessageStepReleasesWhatTheHandlerAutoreleasedAlsoWhenItRaises) {
  DestructionLog log;
  EXPECT_TRUE(HandleMessage([&] {
    TRcObject::CreateAndAutoRelease<TRcProbe>(log);
    return true;
  }));
  EXPECT_EQ(log.Count, 1);
  // The return type is spelled out because a lambda without a return statement would be deduced as
  // void, not bool.
  EXPECT_THROW(HandleMessage([&]() -> bool {
                 TRcObject::CreateAndAutoRelease<TRcProbe>(log);
                 throw std::runtime_error("handler failed");
               }),
               std::runtime_error);
  EXPECT_EQ(log.Count, 2);
}

TEST(RcObject, PoolsArePerThread) {
  DestructionLog log;
  Pool mine;
  std::thread other([&] {
    // The main thread has a pool open at this moment, yet the new thread must not see it.
    EXPECT_EQ(TAutoReleasePoolManager::Current(), nullptr);
    Pool theirs;
    TRcObject::CreateAndAutoRelease<TRcProbe>(log);
  });
  // The other thread's pool drains as its lambda returns, so after the join the count can be
  // checked.
  other.join();
  EXPECT_EQ(log.Count, 1);
  EXPECT_EQ(mine.Count(), 0u);
}

TEST(RcObject, ManyThreadsRetainingAndReleasingDestroyOnce) {
  DestructionLog log;
  TRcProbe* shared = NewProbe(log);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([shared] {
      // The test keeps its own reference throughout, so balanced pairs can never reach zero. A
      // lost update among the 800000 pairs would show as a count other than 1 or an early
      // destruction.
      for (int i = 0; i < 100000; ++i) {
        shared->Retain();
        shared->Release();
      }
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(log.Count, 0);
  EXPECT_EQ(shared->RetainCount(), 1);
  shared->Release();
  EXPECT_EQ(log.Count, 1);
}
