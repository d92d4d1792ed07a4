// Versioned refresh: what reaches a screen's hooks, in which order and for
// which version, with listings answered by a scripted support that the test
// can hold on the worker.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QWidget>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "framework/manager/ResourceManager.h"
#include "framework/manager/support/ArrayResVisitor.h"
#include "framework/manager/support/ManagerSupportBase.h"
#include "tests/support/TestResTypes.h"
#include "tests/support/ui/QtAppFixture.h"
#include "tests/support/ui/UiDriver.h"
#include "ui/UiTexts.h"
#include "ui/core/Progress.h"
#include "ui/kit/QtMainThreadPoster.h"
#include "ui/kit/Refresh.h"
#include "ui/kit/adapter/Tags.h"

namespace orvane::test {
namespace {

using vostra::IArcObject;
using vostra::IError;
using vostra::IResPath;
using vostra::IResVisitor;
using vostra::MakeRef;
using vostra::PtrError;
using vostra::Ref;

// Answers every operation for one type from a script; an answer can be held
// on the worker until the test releases it. Records what it was asked.
class TScriptedSupport : public vostra::TManagerSupportBase {
 public:
  // The defaults describe an empty listing that succeeds at once, so a test names only what
  // matters to it: {.Hold = true} is an empty listing that waits. Without an ErrorCode, the ids
  // and paging go into the visitor as they stand.
  struct TAnswer {
    std::vector<std::string> Ids;
    bool HasMore = false;
    int CurrPage = -1;
    int TotalPage = -1;
    std::uint32_t ErrorCode = 0;  // fails with this code when not 0
    bool Hold = false;
  };
  // One record for each operation that goes through Serve. Page stays 0 except for ListPage, and
  // Anchor is empty where there is nothing to continue from.
  struct TCall {
    std::string Op;
    std::string Anchor;  // last id of the snapshot's item the continuation starts from
    int Page = 0;
  };

  explicit TScriptedSupport(Ref<vostra::IResType> aType) : FType(std::move(aType)) {}

  // Answers are used in the order they were scripted, one for each operation. When none is left,
  // Serve falls back to a default TAnswer, an empty listing without an error.
  void Script(TAnswer aAnswer) {
    std::lock_guard lock(FLock);
    FAnswers.push_back(std::move(aAnswer));
  }
  // Counts the operations waiting inside Serve now. A test that sees 1 here knows that its request
  // has reached the support and has not been answered.
  int Held() {
    std::lock_guard lock(FLock);
    return FHeld;
  }
  // Lets one held answer go on.
  void Release() {
    std::lock_guard lock(FLock);
    // Counted, not flagged, so a release that comes before its answer starts to wait is not lost.
    // All waiters wake, but each takes a token under the lock, so one token lets one answer
    // through.
    ++FTokens;
    FWake.notify_all();
  }
  // Lets every held answer, and all later ones, go on.
  void Open() {
    std::lock_guard lock(FLock);
    FOpen = true;
    FWake.notify_all();
  }
  // Returns a copy made under the lock, since a worker may be adding a call meanwhile.
  std::vector<TCall> Calls() {
    std::lock_guard lock(FLock);
    return FCalls;
  }

  Ref<IResVisitor> List(const IResPath& aPath, const Ref<vostra::IListOption>&,
                        PtrError aError) override {
    return Serve("List", aPath, nullptr, 0, aError);
  }
  // More continues after the listing's last item and New before its first. Recording that item
  // lets a test see which end was used: for a listing of A, B the anchors are B and A.
  Ref<IResVisitor> ListMore(const vostra::IVisitorInfo& aInfo, PtrError aError) override {
    return Serve("More", aInfo->Path(), aInfo->Last(), 0, aError);
  }
  Ref<IResVisitor> ListNew(const vostra::IVisitorInfo& aInfo, PtrError aError) override {
    return Serve("New", aInfo->Path(), aInfo->First(), 0, aError);
  }
  Ref<IResVisitor> ListPage(const vostra::IVisitorInfo& aInfo, int aPage,
                            PtrError aError) override {
    return Serve("Page", aInfo->Path(), nullptr, aPage, aError);
  }
  // The listing that Serve builds is dropped; a scripted error or hold still takes effect.
  void Preload(const IResPath& aPath, PtrError aError) override {
    Serve("Preload", aPath, nullptr, 0, aError);
  }
  // Does not go through Serve, so it uses up no answer and leaves no record. A test can therefore
  // expect Calls to be empty after a row was only asked for its validity.
  bool IsValid(const IResPath&) override { return FValid; }

  std::atomic<bool> FValid{true};

 private:
  // The shared path of the operations: record the call, take the next answer, wait if it is held,
  // then fail or build the listing. The lock covers the shared state only; the result is built
  // after it is let go.
  Ref<IResVisitor> Serve(const std::string& aOp, const IResPath& aPath, const IResPath& aAnchor,
                         int aPage, PtrError aError) {
    TAnswer answer;
    {
      std::unique_lock lock(FLock);
      // Recorded before the hold, so Calls already shows an operation that is still waiting.
      FCalls.push_back({aOp, aAnchor ? aAnchor->Last()->Id() : "", aPage});
      if (!FAnswers.empty()) {
        answer = FAnswers.front();
        FAnswers.pop_front();
      }
      if (answer.Hold) {
        ++FHeld;
        // The wait gives the lock up while it sleeps, so the test can still script, count and
        // release. For one held answer, FHeld goes to 1, Release sets FTokens to 1, and the worker
        // wakes and takes both back to 0.
        FWake.wait(lock, [&] { return FOpen || FTokens > 0; });
        // After Open the wait ends without a token, so there may be none to take; the test keeps
        // the count from going below 0.
        if (FTokens > 0) --FTokens;
        --FHeld;
      }
    }
    // A failing answer gives a null visitor and reports its code through aError; its ids and
    // paging are not looked at.
    if (answer.ErrorCode)
      return vostra::TError::SetErrorResult<Ref<IResVisitor>>(nullptr, aError, answer.ErrorCode,
                                                              "scripted failure");
    std::vector<vostra::IResId> ids;
    for (const std::string& id : answer.Ids) ids.push_back(MakeRef<vostra::TResId>(FType, id));
    return MakeRef<vostra::TArrayResVisitor>(aPath, FType, nullptr, answer.HasMore, answer.CurrPage,
                                             answer.TotalPage, ids);
  }

  Ref<vostra::IResType> FType;
  // Guards the answers, the calls, the two counters and FOpen, which the test and the workers both
  // use. FType is set once in the constructor.
  std::mutex FLock;
  std::condition_variable FWake;
  std::deque<TAnswer> FAnswers;
  std::vector<TCall> FCalls;
  int FHeld = 0;
  int FTokens = 0;
  bool FOpen = false;
};

// What a screen shows: a refresh that keeps the version rule and records
// the update and complete hooks that act, the rows it was asked to show
// and its errors.
class TRecordingRefresh : public ui::TRefreshBase {
 public:
  // A copy of what the hook was given, so it stays readable after the visitor has gone. Without a
  // visitor Items is empty and the paging stays at 0. Data serves to compare identity and keeps
  // nothing alive.
  struct TUpdate {
    std::string Kind;
    int Version;
    bool HasVisitor;
    std::vector<std::string> Items;
    bool HasMore = false;
    int CurrPage = 0;
    int TotalPage = 0;
    IArcObject* Data;
  };
  // Kept outside the refresh because its destructor writes here and the test reads it afterwards,
  // when the refresh itself no longer exists.
  struct TShared {
    std::thread::id DestroyedOn;
    bool Destroyed = false;
  };

  TRecordingRefresh(QWidget* aHud, IResPath aPreloadPath, std::shared_ptr<TShared> aShared)
      : FHud(aHud), FPreloadPath(std::move(aPreloadPath)), FShared(std::move(aShared)) {}
  ~TRecordingRefresh() override {
    FShared->DestroyedOn = std::this_thread::get_id();
    FShared->Destroyed = true;
  }

  // From here on Current is false for every version, so later updates and completes are not
  // recorded. The row hooks do not ask Current.
  void ClearOwner() override { FAttached = false; }
  int Version() const { return FVersion; }
  // The executing hooks of these kinds raise.
  std::set<std::string> FRaise;

  std::vector<TUpdate> Updates;
  std::vector<std::string> Completes;  // "<kind>@<version>"
  // Filled together with Completes, so the same index in both belongs to the same request.
  std::vector<IArcObject*> CompleteData;
  std::vector<int> ItemStates;
  std::vector<std::uint32_t> ItemErrors;

 protected:
  // The version rule: a result counts only while the screen is attached and no newer request has
  // taken a version. With FVersion at 2, a result of version 1 is ignored.
  bool Current(int aVersion) const { return FAttached && aVersion == FVersion; }
  // Counts before it returns, so the first request gets version 1 and makes any result still on
  // its way for an older version stale.
  int NextVersion() override { return ++FVersion; }
  ui::THudTarget GetHud() override { return FHud; }

  void Raise(const std::string& aKind) {
    if (FRaise.count(aKind)) throw std::runtime_error("hook failed");
  }
  void Update(const std::string& aKind, int aVersion, const Ref<IArcObject>& aData,
              const Ref<IResVisitor>& aVisitor) {
    if (!Current(aVersion)) return;
    // Data is the last field, so the ones before it are given here as placeholders and filled
    // below when there is a visitor.
    TUpdate update{aKind, aVersion, static_cast<bool>(aVisitor), {}, false, 0, 0, aData.get()};
    if (aVisitor) {
      // Needs the concrete array visitor, which is what the scripted support and the fixture's
      // Listing build.
      for (const IResPath& path : vostra::ObjectOf<vostra::TArrayResVisitor>(aVisitor)->PathArray())
        update.Items.push_back(path->Last()->Id());
      update.HasMore = aVisitor->HasMore();
      update.CurrPage = aVisitor->CurrPage();
      update.TotalPage = aVisitor->TotalPage();
    }
    Updates.push_back(update);
  }
  void Complete(const std::string& aKind, int aVersion, const Ref<IArcObject>& aData) {
    if (!Current(aVersion)) return;
    Completes.push_back(aKind + "@" + std::to_string(aVersion));
    CompleteData.push_back(aData.get());
  }

  void NormalExecuting(const Ref<IArcObject>&, PtrError aError) override {
    Raise("Normal");
    // The path ends in a product, the type the scripted support is registered for. The preload
    // therefore ends up in Serve, and a Normal request can be held or failed like a listing.
    vostra::TResourceManager::Instance()->Preload(FPreloadPath, aError);
  }
  void NormalUpdate(int aVersion, const Ref<IArcObject>& aData) override {
    Update("Normal", aVersion, aData, nullptr);
  }
  void NormalComplete(int aVersion, const Ref<IArcObject>& aData) override {
    Complete("Normal", aVersion, aData);
  }
  void ListExecuting(const Ref<IArcObject>& aData, const IResPath& aPath,
                     Ref<IResVisitor>& aVisitor, PtrError aError,
                     const Ref<vostra::IListOption>& aOption,
                     const Ref<vostra::IResType>& aType) override {
    // Raises before the base hook asks the manager, so a raising request reaches no support and
    // uses up no scripted answer. The other listing hooks keep the same order.
    Raise("List");
    TRefreshBase::ListExecuting(aData, aPath, aVisitor, aError, aOption, aType);
  }
  void ListUpdate(int aVersion, const Ref<IArcObject>& aData,
                  const Ref<IResVisitor>& aVisitor) override {
    Update("List", aVersion, aData, aVisitor);
  }
  void ListComplete(int aVersion, const Ref<IArcObject>& aData) override {
    Complete("List", aVersion, aData);
  }
  void MoreExecuting(const Ref<IArcObject>& aData, const vostra::IVisitorInfo& aInfo,
                     Ref<IResVisitor>& aVisitor, PtrError aError) override {
    Raise("More");
    TRefreshBase::MoreExecuting(aData, aInfo, aVisitor, aError);
  }
  void MoreUpdate(int aVersion, const Ref<IArcObject>& aData,
                  const Ref<IResVisitor>& aVisitor) override {
    Update("More", aVersion, aData, aVisitor);
  }
  void MoreComplete(int aVersion, const Ref<IArcObject>& aData) override {
    Complete("More", aVersion, aData);
  }
  void NewExecuting(const Ref<IArcObject>& aData, const vostra::IVisitorInfo& aInfo,
                    Ref<IResVisitor>& aVisitor, PtrError aError) override {
    Raise("New");
    TRefreshBase::NewExecuting(aData, aInfo, aVisitor, aError);
  }
  void NewUpdate(int aVersion, const Ref<IArcObject>& aData,
                 const Ref<IResVisitor>& aVisitor) override {
    Update("New", aVersion, aData, aVisitor);
  }
  void NewComplete(int aVersion, const Ref<IArcObject>& aData) override {
    Complete("New", aVersion, aData);
  }
  void PageExecuting(const Ref<IArcObject>& aData, const vostra::IVisitorInfo& aInfo,
                     Ref<IResVisitor>& aVisitor, PtrError aError, int aPage) override {
    Raise("Page");
    TRefreshBase::PageExecuting(aData, aInfo, aVisitor, aError, aPage);
  }
  void PageUpdate(int aVersion, const Ref<IArcObject>& aData,
                  const Ref<IResVisitor>& aVisitor) override {
    Update("Page", aVersion, aData, aVisitor);
  }
  void PageComplete(int aVersion, const Ref<IArcObject>& aData) override {
    Complete("Page", aVersion, aData);
  }
  // The row tests read these states as 1 when loading starts and 2 when the row can be shown.
  void UpdateItem(const IResPath&, const ui::TRefreshRow&, int aState) override {
    ItemStates.push_back(aState);
  }
  void ItemError(const ui::TRefreshRow&, const Ref<IError>& aError) override {
    ItemErrors.push_back(aError->OError()->Code());
  }

 private:
  // Not owned. The fixture owns the widget and lets the refresh go before it.
  QWidget* FHud;
  IResPath FPreloadPath;
  std::shared_ptr<TShared> FShared;
  int FVersion = 0;
  bool FAttached = true;
};

class RefreshTest : public QtAppTest {
 protected:
  void SetUp() override {
    QtAppTest::SetUp();
    ui::TProgressQueue::SetMainThreadPoster(std::make_shared<ui::TQtMainThreadPoster>());
    // The manager singleton has to exist before a support can be registered with it; TearDown
    // undoes the two steps in reverse.
    vostra::TResourceManager::SingletonFactory().Build();
    FSupport = MakeRef<TScriptedSupport>(FTypes.Product);
    vostra::TResourceManager::Instance()->RegisterSupport(FTypes.Product, FSupport);
    FHud = std::make_unique<QWidget>();
    FHud->resize(300, 200);
    FHud->show();
    FShared = std::make_shared<TRecordingRefresh::TShared>();
    FRefresh = MakeRef<TRecordingRefresh>(FHud.get(), Product("P0"), FShared);
  }
  void TearDown() override {
    // A test's hook may hold locals of the test body, which have ended by now, so it goes before
    // the remaining requests are allowed to finish.
    ui::SetShowErrorHook(nullptr);
    // Has to come before Settled: an answer still held would keep its worker waiting and nothing
    // could settle.
    FSupport->Open();
    Settled();
    FRefresh = nullptr;
    FHud.reset();
    vostra::TResourceManager::Instance()->UnRegisterSupport(FTypes.Product, FSupport);
    vostra::TResourceManager::SingletonFactory().Release();
    ui::TProgressQueue::SetMainThreadPoster(nullptr);
    QtAppTest::TearDown();
  }

  IResPath Store() {
    return MakeRef<vostra::TResPath>(
        std::vector<vostra::IResId>{MakeRef<vostra::TResId>(FTypes.Store, "S1")});
  }
  IResPath Product(const std::string& aId) {
    return Store()->Append(MakeRef<vostra::TResId>(FTypes.Product, aId));
  }
  // A listing of the store's products.
  Ref<IResVisitor> Listing(const std::vector<std::string>& aIds, bool aHasMore = false,
                           int aCurrPage = -1, int aTotalPage = -1) {
    std::vector<vostra::IResId> ids;
    for (const std::string& id : aIds) ids.push_back(MakeRef<vostra::TResId>(FTypes.Product, id));
    return MakeRef<vostra::TArrayResVisitor>(Store(), FTypes.Product, nullptr, aHasMore, aCurrPage,
                                             aTotalPage, ids);
  }
  // Starts a request of that kind with aData, continuing a listing of A, B.
  void Start(const std::string& aKind, const Ref<IArcObject>& aData = nullptr) {
    // An unknown kind starts nothing. The continued listing says that it has more and sits at page
    // 0 of 3, values that the joining test finds again where the old paging is kept.
    if (aKind == "Normal")
      FRefresh->RefreshNormal(-1, aData);
    else if (aKind == "List")
      FRefresh->RefreshList(-1, aData, Store(), FTypes.Product, nullptr);
    else if (aKind == "More")
      FRefresh->RefreshMore(-1, aData, Listing({"A", "B"}, true, 0, 3));
    else if (aKind == "New")
      FRefresh->RefreshNew(-1, aData, Listing({"A", "B"}, true, 0, 3));
    else if (aKind == "Page")
      FRefresh->RefreshPage(-1, aData, 1, Listing({"A", "B"}, true, 0, 3));
  }
  bool WaitHeld(int aCount) {
    // Waits for the exact count, so more held answers than expected fail the wait too.
    return FUi.WaitUntil([&] { return FSupport->Held() == aCount; });
  }
  // Takes any active modal widget for the overlay, so a test that opened another modal window
  // would be misread here.
  static bool OverlayShown() { return QApplication::activeModalWidget() != nullptr; }
  // Nothing runs: no overlay (one waits modal before its work starts, which
  // the driver's WaitIdle does not see), no worker, no completion.
  bool Settled() {
    return FUi.WaitUntil([] { return !OverlayShown(); }) && FUi.WaitIdle();
  }

  UiDriver FUi;
  TestResTypes FTypes;
  Ref<TScriptedSupport> FSupport;
  std::unique_ptr<QWidget> FHud;
  std::shared_ptr<TRecordingRefresh::TShared> FShared;
  Ref<TRecordingRefresh> FRefresh;
};

TEST_F(RefreshTest, AnOlderListAnsweringLastNeverReachesTheScreen) {
  // The first request gets version 1 and waits with OLD; the second gets version 2 and completes
  // with NEW. OLD is released after that, and since 1 is no longer the current version, neither
  // its update nor its complete is recorded.
  FSupport->Script({.Ids = {"OLD"}, .Hold = true});
  FSupport->Script({.Ids = {"NEW"}});
  Start("List");
  ASSERT_TRUE(WaitHeld(1));
  Start("List");
  ASSERT_TRUE(FUi.WaitUntil([&] { return !FRefresh->Completes.empty(); }));
  FSupport->Release();
  ASSERT_TRUE(Settled());

  ASSERT_EQ(FRefresh->Updates.size(), 1u);
  EXPECT_EQ(FRefresh->Updates[0].Items, std::vector<std::string>{"NEW"});
  EXPECT_EQ(FRefresh->Updates[0].Version, 2);
  EXPECT_EQ(FRefresh->Completes, std::vector<std::string>{"List@2"});
}

// More joins the next page after the old items, New puts the newer items
// first; the paging comes from the next page for More and stays the old
// one's for New.
TEST_F(RefreshTest, MoreAndNewJoinTheirAnswerToTheOldListing) {
  struct TCase {
    std::string Kind;
    TScriptedSupport::TAnswer Answer;
    std::string Anchor;
    std::vector<std::string> Items;
    bool HasMore;
    int CurrPage;
    int TotalPage;
  };
  // The More answer repeats its anchor B, and the joined listing has to show it once: A, B, C. The
  // paging of the answers differs from that of the old listing, so the expected numbers tell which
  // of the two it was taken from.
  const std::vector<TCase> cases = {
      {"More",
       {.Ids = {"B", "C"}, .CurrPage = 1, .TotalPage = 2},
       "B",
       {"A", "B", "C"},
       false,
       1,
       2},
      {"New", {.Ids = {"X"}, .CurrPage = 0, .TotalPage = 1}, "A", {"X", "A", "B"}, true, 0, 3},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Kind);
    FRefresh->Updates.clear();
    FSupport->Script(c.Answer);
    Start(c.Kind);
    ASSERT_TRUE(Settled());
    ASSERT_EQ(FRefresh->Updates.size(), 1u);
    const auto& update = FRefresh->Updates[0];
    EXPECT_EQ(update.Kind, c.Kind);
    EXPECT_EQ(update.Items, c.Items);
    EXPECT_EQ(update.HasMore, c.HasMore);
    EXPECT_EQ(update.CurrPage, c.CurrPage);
    EXPECT_EQ(update.TotalPage, c.TotalPage);
    // The calls of all rounds pile up in the support, so the last one is this round's.
    EXPECT_EQ(FSupport->Calls().back().Anchor, c.Anchor);
  }
}

// The overlay "刷新中…" covers the screen while a Normal, List, More or Page
// request runs; New and the rows load without it, and a continuation of no
// listing starts nothing at all.
TEST_F(RefreshTest, OnlyNormalListMoreAndPageRunUnderTheOverlay) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"Normal", true}, {"List", true}, {"More", true}, {"Page", true}, {"New", false}};
  for (const auto& [kind, overlay] : cases) {
    SCOPED_TRACE(kind);
    FSupport->Script({.Hold = true});
    Start(kind);
    // The answer is held at this point, so the overlay cannot have gone yet when it is looked at;
    // without the hold a quick answer might already have hidden it.
    ASSERT_TRUE(WaitHeld(1));
    EXPECT_EQ(OverlayShown(), overlay);
    FSupport->Release();
    ASSERT_TRUE(Settled());
    EXPECT_FALSE(OverlayShown());
  }

  // Read before the three calls, to show that a continuation without a listing does not even take
  // a version and so cannot make a running request stale.
  const int version = FRefresh->Version();
  FRefresh->Completes.clear();
  FRefresh->RefreshMore(-1, nullptr, nullptr);
  FRefresh->RefreshNew(-1, nullptr, nullptr);
  FRefresh->RefreshPage(-1, nullptr, 2, nullptr);
  EXPECT_FALSE(OverlayShown());
  // Checked before anything is waited for, since a worker that started and ended quickly would go
  // unseen after Settled.
  EXPECT_EQ(ui::TProgressQueue::LiveWorkers(), 0);
  ASSERT_TRUE(Settled());
  EXPECT_TRUE(FRefresh->Completes.empty());
  EXPECT_EQ(FRefresh->Version(), version);
}

TEST_F(RefreshTest, AListingErrorIsShownInPlaceOfTheUpdateAndCompleteStillRuns) {
  for (bool withHook : {true, false}) {
    SCOPED_TRACE(withHook ? "hook" : "no hook");
    // The hook holds this round's vector by reference, so it has to be replaced before another
    // error can come: the next round does so, and TearDown after the last.
    std::vector<std::uint32_t> shown;
    if (withHook)
      ui::SetShowErrorHook(
          [&](const Ref<IError>& aError) { shown.push_back(aError->OError()->Code()); });
    else
      ui::SetShowErrorHook(nullptr);
    FPresenter->Requests.clear();
    FRefresh->Updates.clear();
    FRefresh->Completes.clear();
    FSupport->Script({.ErrorCode = vostra::ecOtherError});
    Start("List");
    ASSERT_TRUE(Settled());

    EXPECT_TRUE(FRefresh->Updates.empty());
    EXPECT_EQ(FRefresh->Completes.size(), 1u);
    if (withHook) {
      EXPECT_EQ(shown, std::vector<std::uint32_t>{vostra::ecOtherError});
      EXPECT_TRUE(FPresenter->Requests.empty());
    } else {
      ASSERT_EQ(FPresenter->Requests.size(), 1u);
      // Without a hook the user gets a general text, not the message that came with the error.
      EXPECT_EQ(FPresenter->Requests[0].Text, ui::kTextErrorOccurred);
      EXPECT_EQ(FPresenter->Requests[0].Type, ui::mtError);
      EXPECT_EQ(FPresenter->Requests[0].Buttons, ui::mbsOK);
    }
  }
}

// An executing hook that raises ends its request as if it found nothing.
TEST_F(RefreshTest, ARaisingExecutingHookEndsTheRequestAsIfItFoundNothing) {
  // The flag tells whether an update is expected. Normal and List still update, with no visitor,
  // while More, New and Page have no answer to join to the old listing and skip the update.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"Normal", true}, {"List", true}, {"More", false}, {"New", false}, {"Page", false}};
  for (const auto& [kind, updated] : cases) {
    SCOPED_TRACE(kind);
    FRefresh->Updates.clear();
    FRefresh->Completes.clear();
    FRefresh->CompleteData.clear();
    FRefresh->FRaise = {kind};
    // A fresh object for each round. It stays alive until the checks, so equal pointers mean that
    // the request handed on the very object it was started with.
    auto data = MakeRef<vostra::TArcObject>();
    Start(kind, data);
    ASSERT_TRUE(Settled());

    ASSERT_EQ(FRefresh->Updates.size(), updated ? 1u : 0u);
    if (updated) {
      EXPECT_FALSE(FRefresh->Updates[0].HasVisitor);
      EXPECT_EQ(FRefresh->Updates[0].Data, data.get());
    }
    EXPECT_EQ(FRefresh->CompleteData, std::vector<IArcObject*>{data.get()});
    EXPECT_TRUE(FPresenter->Requests.empty());
  }
}

TEST_F(RefreshTest, ALateRowResultIsDroppedWhenTheRowWasFilledAgainOrWentAway) {
  // Makes the rows count as not loaded, so RefreshItem has to start work; the default of true
  // would show them at once.
  FSupport->FValid = false;
  enum TEnd { kKept, kRefilled, kFreed };
  struct TCase {
    const char* Name;
    bool ListRow;
    TEnd End;
    std::uint32_t ErrorCode;
    std::vector<int> States;
    std::vector<std::uint32_t> Errors;
  };
  // A row that is kept goes from 1 to 2, and a failed one stays at 1 and reports its code. A
  // refilled or freed row also stays at 1, but without an error, since its late result is dropped.
  const std::vector<TCase> cases = {
      {"control", false, kKept, 0, {1, 2}, {}},
      {"list row", true, kKept, 0, {1, 2}, {}},
      {"failed", false, kKept, vostra::ecOtherError, {1}, {vostra::ecOtherError}},
      {"refilled control", false, kRefilled, 0, {1}, {}},
      {"refilled list row", true, kRefilled, 0, {1}, {}},
      {"freed control", false, kFreed, 0, {1}, {}},
      {"freed list row", true, kFreed, 0, {1}, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    FRefresh->ItemStates.clear();
    FRefresh->ItemErrors.clear();
    auto control = std::make_unique<QLabel>();
    QListWidget list;
    list.addItem(QStringLiteral("before"));
    list.addItem(QStringLiteral("row"));
    const ui::TRefreshRow row =
        c.ListRow ? ui::TRefreshRow(list.item(1)) : ui::TRefreshRow(control.get());
    // A row's tag may hold anything, -1 too: a row that went away must not
    // pass for one of version 0.
    row.SetTag(-1);

    FSupport->Script({.ErrorCode = c.ErrorCode, .Hold = true});
    FRefresh->RefreshItem(Product("P1"), row);
    ASSERT_TRUE(WaitHeld(1));
    // Starting a load moved the tag from -1 to 0, and the late result is matched against that
    // number.
    EXPECT_EQ(row.Tag(), 0);
    // The row before it goes: the row is followed, not its position.
    delete list.takeItem(0);
    // Stands for the row being filled again: the tag goes from 0 to 1, so the result that belongs
    // to 0 no longer fits.
    if (c.End == kRefilled) row.SetTag(row.Tag() + 1);
    if (c.End == kFreed) {
      // Frees both the label and the list's items; the row under test stands on one of them, so
      // each freed case loses its own.
      control.reset();
      list.clear();
    }
    FSupport->Release();
    ASSERT_TRUE(Settled());

    EXPECT_EQ(FRefresh->ItemStates, c.States);
    EXPECT_EQ(FRefresh->ItemErrors, c.Errors);
  }
}

TEST_F(RefreshTest, AValidRowIsShownAtOnceWithoutLoading) {
  QLabel control;
  FRefresh->RefreshItem(Product("P1"), ui::TRefreshRow(&control));
  // Checked right after the call without handling events, so the state has to be set within
  // RefreshItem itself.
  EXPECT_EQ(FRefresh->ItemStates, std::vector<int>{2});
  EXPECT_EQ(ui::TProgressQueue::LiveWorkers(), 0);
  EXPECT_TRUE(FSupport->Calls().empty());
}

TEST_F(RefreshTest, ARequestOfADetachedScreenChangesNothingAndLetsGoOnTheMainThread) {
  // Detached while its request runs: nothing reaches the screen.
  FSupport->Script({.Ids = {"A"}, .Hold = true});
  Start("List");
  ASSERT_TRUE(WaitHeld(1));
  // Detached while the worker is held, so the version still matches when the answer comes and only
  // the attachment can stop it.
  FRefresh->ClearOwner();
  FSupport->Release();
  ASSERT_TRUE(Settled());
  EXPECT_TRUE(FRefresh->Updates.empty());
  EXPECT_TRUE(FRefresh->Completes.empty());

  // Let go by its screen while its request runs: the request keeps it until
  // its completion has run, and lets it go on the main thread.
  FSupport->Script({.Ids = {"A"}, .Hold = true});
  Start("List");
  ASSERT_TRUE(WaitHeld(1));
  // Drops the test's reference; the running request has to hold another, or the refresh would be
  // destroyed here and the next check would fail.
  FRefresh = nullptr;
  EXPECT_FALSE(FShared->Destroyed);
  FSupport->Release();
  ASSERT_TRUE(FUi.WaitUntil([&] { return FShared->Destroyed; }));
  // The test body runs on the main thread, so its id is the one to match. Had the worker let go
  // last, the destructor would have recorded the worker's id.
  EXPECT_EQ(FShared->DestroyedOn, std::this_thread::get_id());
  EXPECT_TRUE(Settled());
}

}  // namespace
}  // namespace orvane::test
