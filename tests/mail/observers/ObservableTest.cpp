/*
 * Checks an observer registry with observers that record what they receive. Each test registers
 * some with the fixture's observable, sends a notification and compares the shared log, whose
 * entry order is the call order. Bad registrations are told apart by the text of the exception
 * they raise. The later tests turn to lifetime and locking: reference counts, an observer that
 * unregisters itself during its call, and one that throws out of the notification.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "framework/arc/ArcObject.h"
#include "inquiry/Texts.h"
#include "inquiry/observer/ConfigObserver.h"
#include "inquiry/res/ResId.h"
#include "tests/support/Raised.h"

using namespace inquiry;
using orvane::test::RaisedText;
using vostra::MakeRef;
using vostra::Ref;

namespace {

// Records "<name>:<event>" into a log shared by all observers of a test; an
// optional hook runs inside OnChanged.
class TRecordingObserver : public vostra::TArcObject, public virtual IConfigObserver {
 public:
  TRecordingObserver(std::string aName, std::vector<std::string>& aLog)
      : FName(std::move(aName)), FLog(aLog) {}

  void OnContentChanged(TRcResId* aResId) override {
    FLog.push_back(FName + ":content " + (aResId ? aResId->Id() : "nil"));
  }
  void OnChanged() override {
    FLog.push_back(FName + ":changed");
    // Called after the entry is logged, so a hook that throws still leaves its ":changed" behind.
    if (OnChangedHook) OnChangedHook();
  }

  std::function<void()> OnChangedHook;

 private:
  std::string FName;
  std::vector<std::string>& FLog;
};

class ObservableTest : public ::testing::Test {
 protected:
  Ref<TRecordingObserver> Observer(const std::string& aName) {
    return MakeRef<TRecordingObserver>(aName, FLog);
  }
  void NotifyChanged() {
    FObservable->Notify([](IConfigObserver& aObserver) { aObserver.OnChanged(); });
  }

  // Declared before FObservable and so destroyed after it: observers still registered when a test
  // ends refer to this log.
  std::vector<std::string> FLog;
  Ref<TConfigObservable> FObservable = MakeRef<TConfigObservable>();
};

}  // namespace

TEST_F(ObservableTest, CallsInRegistrationOrderAndRefusesBadRegistrations) {
  auto first = Observer("first");
  auto second = Observer("second");
  auto stranger = Observer("stranger");
  FObservable->RegisterObserver(first);
  FObservable->RegisterObserver(second);

  // None of the four refused calls may alter the list; the notification below must still reach
  // first and second once each.
  EXPECT_EQ(RaisedText([&] { FObservable->RegisterObserver(nullptr); }), kTextObserverInvalid);
  EXPECT_EQ(RaisedText([&] { FObservable->RegisterObserver(first); }), kTextObserverRegistered);
  EXPECT_EQ(RaisedText([&] { FObservable->UnRegisterObserver(nullptr); }), kTextObserverInvalid);
  EXPECT_EQ(RaisedText([&] { FObservable->UnRegisterObserver(stranger); }),
            kTextObserverNotRegistered);

  auto id = TRcResId::Create(rtCloudAccount, "a1");
  FObservable->Notify([&](IConfigObserver& aObserver) { aObserver.OnContentChanged(id.get()); });
  EXPECT_EQ(FLog, (std::vector<std::string>{"first:content a1", "second:content a1"}));

  FLog.clear();
  // Registering again appends, so first moves from the front to behind second.
  FObservable->UnRegisterObserver(first);
  FObservable->RegisterObserver(first);
  NotifyChanged();
  EXPECT_EQ(FLog, (std::vector<std::string>{"second:changed", "first:changed"}));

  FLog.clear();
  FObservable->UnRegisterAll();
  NotifyChanged();
  EXPECT_TRUE(FLog.empty());
}

TEST_F(ObservableTest, ObserversAreHeldAsCountedReferences) {
  auto observer = Observer("o");
  FObservable->RegisterObserver(observer);
  // One reference is the local variable, the other is the observable's.
  EXPECT_EQ(observer->RefCount(), 2);
  FObservable->UnRegisterObserver(observer);
  EXPECT_EQ(observer->RefCount(), 1);
}

TEST_F(ObservableTest, AnObserverThatUnregistersItselfInsideACall) {
  auto quitter = Observer("quitter");
  auto stayer = Observer("stayer");
  FObservable->RegisterObserver(quitter);
  FObservable->RegisterObserver(stayer);
  // The list holds the only other reference: unregistering must not free the
  // observer while it is being called.
  TRecordingObserver* raw = quitter.get();
  // The hook captures a raw pointer because a Ref stored inside the observer's own hook would be a
  // cycle that keeps it alive.
  raw->OnChangedHook = [this, raw] { FObservable->UnRegisterObserver(Ref<IConfigObserver>(raw)); };
  quitter = nullptr;

  NotifyChanged();
  EXPECT_EQ(FLog, (std::vector<std::string>{"quitter:changed", "stayer:changed"}));
  FLog.clear();
  NotifyChanged();
  EXPECT_EQ(FLog, (std::vector<std::string>{"stayer:changed"}));
}

TEST_F(ObservableTest, ARaisingObserverLeavesTheLockForOtherThreads) {
  auto thrower = Observer("thrower");
  thrower->OnChangedHook = [] { throw std::runtime_error("observer failed"); };
  auto later = Observer("later");
  FObservable->RegisterObserver(thrower);
  FObservable->RegisterObserver(later);

  EXPECT_THROW(NotifyChanged(), std::runtime_error);
  // The exception ends the round, so the observer behind thrower is not called.
  EXPECT_EQ(FLog, (std::vector<std::string>{"thrower:changed"}));

  auto fromThread = Observer("thread");
  // A recursive lock would let its owner in again, so only another thread can show that the lock
  // was released. Were it still held, join() would hang here.
  std::thread([&] { FObservable->RegisterObserver(fromThread); }).join();
  FObservable->UnRegisterObserver(thrower);
  FLog.clear();
  NotifyChanged();
  EXPECT_EQ(FLog, (std::vector<std::string>{"later:changed", "thread:changed"}));
}
