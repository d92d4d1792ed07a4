/*
 * Common ground for the manager tests: a fixture that builds the resource manager singleton for a
 * test and releases it afterwards, and an element support whose listing answers come from a
 * script. A test sets the script, triggers a listing, and can then read the recorded calls to see
 * which mode, anchor and page reached the hook. The script and the call record share one lock,
 * while the preload, validity and element fields are plain members used without it.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/arc/ArcClasses.h"
#include "framework/core/Exception.h"
#include "framework/manager/ListCountOption.h"
#include "framework/manager/ResourceManager.h"
#include "framework/manager/TitlePrintable.h"
#include "framework/manager/support/ArrayResVisitor.h"
#include "framework/manager/support/ElementManagerSupportBase.h"
#include "framework/manager/utils/ResPathUtils.h"
#include "tests/support/TestPageOption.h"
#include "tests/support/TestResTypes.h"

namespace manager_test {

using namespace vostra;

using orvane::test::TPageOption;

// A listing option without a page size.
class TPlainOption : public TArcObject, public virtual IListOption {
 public:
  // There is no state to carry over, so a fresh object is a full clone.
  Ref<IListOption> Clone() override { return MakeRef<TPlainOption>(); }
};

// An element with a display title.
class TTitled : public TArcObject, public virtual ITitlePrintable {
 public:
  explicit TTitled(std::string aTitle) : FTitle(std::move(aTitle)) {}
  std::string TitleString() override { return FTitle; }

 private:
  std::string FTitle;
};

// Products listed under a store, answered from a script; every call of the
// hook is recorded.
class TScriptedSupport : public TElementManagerSupportBase {
 public:
  // The defaults answer success with no ids, nothing more to come and page 0 of 0, so a test names
  // only the fields it changes.
  struct Script {
    int Result = kListOk;
    std::vector<std::string> Ids;
    bool HasMore = false;
    int CurrPage = 0;
    int TotalPage = 0;
    std::uint32_t HookErrorCode = 0;  // set this error in the hook when not 0
    bool Raise = false;
    bool ForeignId = false;  // answer an id of the store type
  };
  struct Call {
    TListMode Mode;
    std::string Anchor;  // last id text, "" when nil
    int Page;
    int Count;
    // A bare pointer that keeps no reference: compare it for identity, but don't follow it once
    // the option may be gone.
    TArcObject* Option;
  };

  TScriptedSupport(const orvane::test::TestResTypes& aTypes, bool aNew, bool aMore, bool aPage,
                   int aCount)
      : TElementManagerSupportBase(aTypes.Product, aNew, aMore, aPage, aCount),
        FStore(aTypes.Store) {}

  bool IsListPath(const IResPath& aPath) override {
    return TResPathUtils::CountOf(aPath) == 1 && TResPathUtils::IsTypeAt(aPath, 0, FStore);
  }
  bool IsElementPath(const IResPath& aPath) override {
    return TResPathUtils::CountOf(aPath) == 2 && TResPathUtils::IsTypeAt(aPath, 1, FType);
  }
  int ListElements(const IResPath& aPath, TArcObject* aOption, TListMode aMode,
                   const IResId& aAnchor, int aPage, int aCount, bool& aHasMore, int& aCurrPage,
                   int& aTotalPage, IListResId& aIds, PtrError aError) override {
    // Copied out under the lock, so one answer is built from one consistent script even if
    // `SetScript` runs meanwhile. The call is recorded first, so a script that raises still leaves
    // its entry in `Calls`.
    Script script;
    {
      std::lock_guard lock(FLock);
      FCalls.push_back({aMode, aAnchor ? aAnchor->Id() : "", aPage, aCount, aOption});
      script = FScript;
    }
    // Setting an error doesn't end the hook. Unless `Raise` is set, the outputs are still filled
    // and `Result` is returned, so an error can be paired with any result.
    if (script.HookErrorCode) TError::SetError(aError, TError::Make(script.HookErrorCode, "hook"));
    if (script.Raise) throw std::runtime_error("server gone");
    aHasMore = script.HasMore;
    aCurrPage = script.CurrPage;
    aTotalPage = script.TotalPage;
    aIds = MakeListResId(static_cast<int>(script.Ids.size()));
    for (const auto& id : script.Ids) aIds->Obj().push_back(MakeRef<TResId>(FType, id));
    // Added after the scripted ids: `Ids` of "a" and "b" gives two product ids and then the store
    // id "x".
    if (script.ForeignId) aIds->Obj().push_back(MakeRef<TResId>(FStore, "x"));
    return script.Result;
  }
  void PreloadElement(const IResPath& aPath) override {
    // Raises before recording, so a failed preload leaves `FPreloaded` as it was.
    if (FPreloadRaises) throw std::runtime_error("cannot load");
    FPreloaded.push_back(aPath);
  }
  bool IsValidElement(const IResPath&) override { return FValid; }
  Ref<IArcObject> GetElement(const IResPath&) override {
    if (FElementRaises) throw std::runtime_error("cannot read");
    return FElement;
  }

  void SetScript(Script aScript) {
    std::lock_guard lock(FLock);
    FScript = std::move(aScript);
  }
  // Returns a copy made while the lock is held, so the caller can walk it while the hook appends
  // more.
  std::vector<Call> Calls() {
    std::lock_guard lock(FLock);
    return FCalls;
  }

  std::vector<IResPath> FPreloaded;
  bool FPreloadRaises = false;
  bool FValid = true;
  Ref<IArcObject> FElement;
  bool FElementRaises = false;

 private:
  Ref<IResType> FStore;
  std::mutex FLock;
  Script FScript;
  std::vector<Call> FCalls;
};

// Installs the test type table and builds the resource manager for one test.
class ManagerTest : public ::testing::Test {
 protected:
  // `FTypes` is a member, so it is built before this body runs and destroyed after the
  // destructor's body. The manager therefore lives entirely within the life of the type table.
  ManagerTest() { TResourceManager::SingletonFactory().Build(); }
  ~ManagerTest() override { TResourceManager::SingletonFactory().Release(); }

  static TResourceManager* Manager() { return TResourceManager::Instance(); }
  IResId Id(const Ref<IResType>& aType, const std::string& aId) {
    return MakeRef<TResId>(aType, aId);
  }
  IResPath StorePath() { return MakeRef<TResPath>(std::vector<IResId>{Id(FTypes.Store, "s1")}); }
  IResPath ProductPath(const std::string& aId) {
    return StorePath()->Append(Id(FTypes.Product, aId));
  }
  // The last id texts of a visitor's items, in order.
  static std::vector<std::string> Items(const Ref<IResVisitor>& aVisitor) {
    std::vector<std::string> out;
    for (const auto& path : ObjectOf<TArrayResVisitor>(aVisitor)->PathArray())
      out.push_back(path->Last()->Id());
    return out;
  }
  // 0 stands for no error.
  static std::uint32_t CodeOf(const Ref<IError>& aError) {
    return aError ? aError->OError()->Code() : 0;
  }
  // Catches only `Exception`; another kind, such as the `std::runtime_error` of a raising script,
  // passes through and fails the test.
  static std::string RaisedText(const std::function<void()>& aCall) {
    try {
      aCall();
    } catch (const Exception& e) {
      return e.Message();
    }
    return "(nothing raised)";
  }

  orvane::test::TestResTypes FTypes;
};

}  // namespace manager_test
