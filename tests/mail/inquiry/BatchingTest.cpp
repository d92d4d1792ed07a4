#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "framework/arc/ArcObject.h"
#include "inquiry/inquiry/InquiryObservable.h"
#include "inquiry/res/ResId.h"
#include "inquiry/res/ResPath.h"

using namespace inquiry;
using vostra::MakeRef;
using vostra::Ref;

namespace {

// Writes every delivery as "<event> <path>" ("unread" for the list event).
class TRecordingInquiryObserver : public vostra::TArcObject, public virtual IInquiryObserver {
 public:
  explicit TRecordingInquiryObserver(std::vector<std::string>& aLog) : FLog(aLog) {}

  void OnContentChanged(TRcResPath* aResPath) override { Record("content", aResPath); }
  void OnReadedFlagChanged(TRcResPath* aResPath) override { Record("flag", aResPath); }
  void OnChanged(TRcResPath* aResPath) override { Record("changed", aResPath); }
  void OnNotReadedNewReceiveInquiryListChanged() override { FLog.push_back("unread"); }

  std::function<void(const std::string&)> AfterRecord;

 private:
  void Record(const char* aEvent, const TRcResPath* aResPath) {
    FLog.push_back(std::string(aEvent) + " " + (aResPath ? aResPath->Last()->Id() : "nil"));
    if (AfterRecord) AfterRecord(FLog.back());
  }

  std::vector<std::string>& FLog;
};

// A path of an account and one inquiry; equal names give equal, distinct objects.
Ref<TRcResPath> PathOf(const std::string& aInquiry) {
  return TRcResPath::Create(
      {TRcResId::Create(rtCloudAccount, "acc"), TRcResId::Create(rtInquiry, aInquiry)});
}

class InquiryBatching : public ::testing::Test {
 protected:
  void SetUp() override { FObservable->RegisterObserver(FObserver); }

  // Runs a script of steps: "begin", "end", "unread", or "<event> <inquiry>"
  // with event content, changed or flag.
  void Run(const std::vector<std::string>& aSteps) {
    for (const auto& step : aSteps) {
      if (step == "begin") {
        FObservable->BeginUpdate();
      } else if (step == "end") {
        FObservable->EndUpdate();
      } else if (step == "unread") {
        FObservable->NotifyNotReadedNewReceiveInquiryListChanged();
      } else {
        const auto space = step.find(' ');
        const std::string event = step.substr(0, space);
        const auto path = PathOf(step.substr(space + 1));
        if (event == "content")
          FObservable->NotifyContentChanged(path.get());
        else if (event == "changed")
          FObservable->NotifyChanged(path.get());
        else if (event == "flag")
          FObservable->NotifyReadedFlagChanged(path.get());
        else
          FAIL() << "unknown step " << step;
      }
    }
  }

  std::vector<std::string> FLog;
  Ref<TRecordingInquiryObserver> FObserver = MakeRef<TRecordingInquiryObserver>(FLog);
  Ref<TRcInquiryObservable> FObservable = MakeRef<TRcInquiryObservable>();
};

struct BatchCase {
  const char* Name;
  std::vector<std::string> Steps;
  std::vector<std::string> Delivered;
};

void PrintTo(const BatchCase& aCase, std::ostream* aOut) { *aOut << aCase.Name; }

class InquiryBatchingTable : public InquiryBatching,
                             public ::testing::WithParamInterface<BatchCase> {};

TEST_P(InquiryBatchingTable, DeliversWhatTheBatchCollected) {
  Run(GetParam().Steps);
  EXPECT_EQ(FLog, GetParam().Delivered);
  EXPECT_EQ(FObservable->UpdateCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InquiryBatchingTable,
    ::testing::Values(
        BatchCase{"OutsideABatchEverythingGoesAtOnce",
                  {"flag a", "unread", "content a", "changed a"},
                  {"flag a", "unread", "content a", "changed a"}},
        BatchCase{"ContentThenFlagOfOnePathGivesContentOnly",
                  {"begin", "content a", "flag a", "end"},
                  {"content a"}},
        // A flag already pending stays: only a later flag is dropped.
        BatchCase{"FlagBeforeContentKeepsBoth",
                  {"begin", "flag a", "content a", "end"},
                  {"content a", "flag a"}},
        BatchCase{"FlagOfAnotherPathStays",
                  {"begin", "content a", "flag b", "end"},
                  {"content a", "flag b"}},
        BatchCase{"OneChangedEventThreeTimesIsDeliveredOnce",
                  {"begin", "changed a", "changed a", "changed a", "end"},
                  {"changed a"}},
        BatchCase{
            "KindsGoContentChangedFlagThenUnreadEachInItsOrder",
            {"begin", "unread", "flag f", "changed c2", "content b", "changed c1", "flag e",
             "content a", "unread", "end"},
            {"content b", "content a", "changed c2", "changed c1", "flag f", "flag e", "unread"}},
        BatchCase{"NestedBatchesDeliverAtTheOutermostEnd",
                  {"begin", "changed a", "begin", "content b", "end", "changed c", "end"},
                  {"content b", "changed a", "changed c"}},
        BatchCase{"AnEmptyBatchDeliversNothing", {"begin", "end"}, {}},
        BatchCase{"AnEndWithoutABeginIsIgnoredAndBatchingStillWorks",
                  {"end", "begin", "changed a", "changed a", "end"},
                  {"changed a"}},
        BatchCase{"TheNextBatchStartsEmpty",
                  {"begin", "changed a", "unread", "end", "begin", "content b", "end"},
                  {"changed a", "unread", "content b"}}),
    [](const ::testing::TestParamInfo<BatchCase>& aInfo) { return aInfo.param.Name; });

// Two paths with one hash but different ids stay two events: pending paths
// are compared by their ids, not by their hash alone.
TEST_F(InquiryBatching, PathsAreComparedByIdsAndNilIsAPathOfItsOwn) {
  FObservable->BeginUpdate();
  auto a = PathOf("a");
  auto accountOnly = TRcResPath::Create({TRcResId::Create(rtCloudAccount, "acc")});
  FObservable->NotifyChanged(a.get());
  FObservable->NotifyChanged(accountOnly.get());
  FObservable->NotifyChanged(nullptr);
  FObservable->NotifyChanged(nullptr);
  FObservable->NotifyChanged(PathOf("a").get());
  FObservable->EndUpdate();
  EXPECT_EQ(FLog, (std::vector<std::string>{"changed a", "changed acc", "changed nil"}));
}

// An observer that raises while a batch is delivered stops that delivery
// (the exception passes on), but the held events are gone: they never come
// again with the next batch.
TEST_F(InquiryBatching, AnObserverThatRaisesDoesNotLeaveEventsPending) {
  FObserver->AfterRecord = [](const std::string& aEntry) {
    if (aEntry == "content a") throw std::runtime_error("observer failed");
  };
  Run({"begin", "content a", "changed b", "unread"});
  EXPECT_THROW(FObservable->EndUpdate(), std::runtime_error);
  EXPECT_EQ(FLog, (std::vector<std::string>{"content a"}));

  FObserver->AfterRecord = nullptr;
  Run({"begin", "changed c", "end"});
  EXPECT_EQ(FLog, (std::vector<std::string>{"content a", "changed c"}));
}

// A batch is the observable's, not a thread's: the mail thread's events
// wait for the end of a batch that another thread opened.
TEST_F(InquiryBatching, EventsOfAnotherThreadAreHeldByTheOpenBatch) {
  FObservable->BeginUpdate();
  std::thread other([&] {
    auto path = PathOf("a");
    FObservable->NotifyContentChanged(path.get());
    FObservable->NotifyNotReadedNewReceiveInquiryListChanged();
  });
  other.join();
  EXPECT_TRUE(FLog.empty());
  FObservable->EndUpdate();
  EXPECT_EQ(FLog, (std::vector<std::string>{"content a", "unread"}));
}

}  // namespace
