/*
 * Drives a recording subclass of TBizManager through start, service and stop and compares the
 * steps it logs with the expected order. The overridden steps go through Step, which logs a name
 * and then throws if it equals FailAt, so one class serves both the order checks and the failure
 * checks. Listings run through the TResourceManager singleton, which the fixture builds before a
 * test body starts a manager. The element support takes its answer from the owning manager and
 * writes back the count it was asked for, so a test can set the one and inspect the other.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "biz/manager/BizElementSupport.h"
#include "biz/manager/BizFolderSupport.h"
#include "biz/manager/BizManager.h"
#include "biz/typ/ResType.h"
#include "biz/utils/ResPathUtils.h"
#include "framework/manager/ResourceManager.h"
#include "tests/support/Raised.h"
#include "tests/support/TestPageOption.h"

namespace {

using namespace vostra;
using biz::ResType_ProductRule;
using biz::ResType_ProductRuleFolder;
using biz::TResPathUtils;
using orvane::test::RaisedText;

// Declared ahead because the element support takes the manager as template argument and owner,
// while the manager's CreateSupports builds that support.
class TSampleManager;

class TSampleFolderSupport : public biz::TBizFolderSupport {
 public:
  TSampleFolderSupport()
      : TBizFolderSupport(ResType_ProductRuleFolder, &vostra::TResPathUtils::IsRootPath,
                          &TResPathUtils::IsProductRuleFolderPath, "规则夹") {}
};

class TSampleElementSupport : public biz::TBizElementSupport<TSampleManager> {
 public:
  // The 100 is the count ListElements receives when the caller passes no list option; an option of
  // 25 replaces it.
  explicit TSampleElementSupport(TSampleManager* aOwner)
      : TBizElementSupport(aOwner, ResType_ProductRule, 100) {}
  bool IsListPath(const IResPath& aPath) override {
    return TResPathUtils::IsProductRuleFolderPath(aPath);
  }
  bool IsElementPath(const IResPath& aPath) override {
    return TResPathUtils::IsProductRulePath(aPath);
  }
  int ListElements(const IResPath& aPath, TArcObject*, TListMode, const IResId&, int, int aCount,
                   bool& aHasMore, int& aCurrPage, int& aTotalPage, IListResId& aIds,
                   PtrError) override;
};

// A manager of the pattern that records its steps and can fail at one.
class TSampleManager : public biz::TBizManager {
 public:
  std::vector<std::string> Steps;
  // Matched against the logged text, so "after register" fails there only if the probe in
  // AfterRegister found the type registered.
  std::string FailAt;
  // What the element support lists; nil for no list.
  IListResId Ids;
  int LastCount = 0;

  IResPath FolderPath() const { return FolderPathAt(0); }

 protected:
  void CreateCaches() override { Step("caches"); }
  void CreateOpertions() override { Step("operations"); }
  std::vector<Ref<IManagerSupportType>> CreateSupports() override {
    Step("supports");
    return {MakeRef<TSampleFolderSupport>(), MakeRef<TSampleElementSupport>(this)};
  }
  // The logged text depends on a live probe, so comparing Steps checks the registration state at
  // this moment as well as the order.
  void AfterRegister() override { Step(Registered() ? "after register" : "unregistered!"); }
  void InstallHook() override { Step("hook"); }
  void ClearHook() override { Step(Registered() ? "clear hook" : "unregistered!"); }
  void BeforeUnRegister() override { Step("before unregister"); }
  // The plain "release" is logged only when nobody serves the folder type any more, which shows
  // that unregistering came first.
  void ReleaseOpertionsAndCaches() override {
    Step(Registered() ? "release while registered" : "release");
  }

 private:
  // The name is logged before the throw, so a failing step still appears in Steps, followed by
  // whatever the undo runs.
  void Step(const std::string& aName) {
    Steps.push_back(aName);
    if (aName == FailAt) throw Exception("failed at " + aName);
  }
  // Asks about the type, not about this manager: it is also true while another manager holds the
  // folder type. Only the error counts; the returned listing is ignored.
  static bool Registered() {
    Ref<IError> error;
    TResourceManager::Instance()->List(TResPath::Root(), ResType_ProductRuleFolder, nullptr,
                                       &error);
    return !error;
  }
};

// Defined after TSampleManager because it needs the complete class to reach Ids and LastCount.
int TSampleElementSupport::ListElements(const IResPath&, TArcObject*, TListMode, const IResId&, int,
                                        int aCount, bool& aHasMore, int& aCurrPage, int& aTotalPage,
                                        IListResId& aIds, PtrError) {
  // Stored before the list is looked at, so the count is known even when Ids is nil and the
  // listing fails.
  FOwner->LastCount = aCount;
  return Listed(FOwner->Ids, aHasMore, aCurrPage, aTotalPage, aIds);
}

class BizManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    biz::TResType::RegisterResTypeUtils();
    TResourceManager::SingletonFactory().Build();
  }
  void TearDown() override {
    // Undoes SetUp in reverse: the resource manager goes first, then the type utilities it was
    // built on.
    TResourceManager::SingletonFactory().Release();
    TResTypeUtils::setUtils(nullptr);
  }

  // An aCount of 0 means that no option is passed, so the support's own count applies.
  static Ref<IResVisitor> List(const IResPath& aPath, const Ref<IResType>& aType,
                               Ref<IError>* aError = nullptr, int aCount = 0) {
    Ref<IListOption> option;
    if (aCount) option = MakeRef<orvane::test::TPageOption>(aCount);
    return TResourceManager::Instance()->List(aPath, aType, option, aError);
  }
};

TEST_F(BizManagerTest, InitAndUninitRunTheirStepsInOrder) {
  TSampleManager manager;
  EXPECT_FALSE(manager.FolderPath());
  manager.Init();
  EXPECT_EQ(manager.Steps, (std::vector<std::string>{"caches", "operations", "supports",
                                                     "after register", "hook"}));
  // Emptied so that the next comparison sees the steps of Uninit alone.
  manager.Steps.clear();
  manager.Uninit();
  EXPECT_EQ(manager.Steps,
            (std::vector<std::string>{"clear hook", "before unregister", "release"}));
  Ref<IError> error;
  EXPECT_FALSE(List(TResPath::Root(), ResType_ProductRuleFolder, &error));
  EXPECT_EQ(error->OError()->Code(), ecInnerError);

  // And again: a stopped manager starts like a new one.
  manager.Init();
  EXPECT_TRUE(List(TResPath::Root(), ResType_ProductRuleFolder));
  manager.Uninit();
}

TEST_F(BizManagerTest, TheSupportsServeTheirPathsAndTheFolderPathComesFromTheRegister) {
  TSampleManager manager;
  manager.Init();
  // The folder path is nil before Init and again after Uninit, so it has to be fetched while the
  // manager runs.
  const IResPath folder = manager.FolderPath();
  ASSERT_TRUE(folder);
  EXPECT_TRUE(TResPathUtils::IsProductRuleFolderPath(folder));
  EXPECT_EQ(folder->Last()->Id(), "0");
  EXPECT_EQ(TResourceManager::Instance()->LastTitle(folder), "规则夹");

  auto folders = List(TResPath::Root(), ResType_ProductRuleFolder);
  ASSERT_TRUE(folders);
  ASSERT_EQ(folders->Count(), 1);
  EXPECT_TRUE(TResPath::Equal(folders->Current(), folder));

  manager.Ids = MakeListResId(2);
  manager.Ids->Obj().push_back(MakeRef<TResId>(ResType_ProductRule, "g1"));
  manager.Ids->Obj().push_back(MakeRef<TResId>(ResType_ProductRule, "g2"));
  auto groups = List(folder, ResType_ProductRule);
  ASSERT_TRUE(groups);
  EXPECT_EQ(groups->Count(), 2);
  EXPECT_FALSE(groups->HasMore());
  EXPECT_EQ(groups->CurrPage(), 0);
  EXPECT_EQ(groups->TotalPage(), 0);
  EXPECT_EQ(manager.LastCount, 100);
  // The listing itself is dropped; the call is made for the count it leaves in LastCount.
  List(folder, ResType_ProductRule, nullptr, 25);
  EXPECT_EQ(manager.LastCount, 25);
  // Not the list path of the support: no listing and no error.
  Ref<IError> error;
  EXPECT_FALSE(List(TResPath::Root(), ResType_ProductRule, &error));
  EXPECT_FALSE(error);

  // The manager gave no list: a failure.
  manager.Ids = nullptr;
  EXPECT_FALSE(List(folder, ResType_ProductRule, &error));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->OError()->Code(), ecOtherError);
  manager.Uninit();
  EXPECT_FALSE(manager.FolderPath());
}

TEST_F(BizManagerTest, ASecondInitAndAnUninitWithoutInitAreRefused) {
  TSampleManager fresh;
  EXPECT_EQ(RaisedText([&] { fresh.Uninit(); }), "还没有初始化");
  // The refusal comes before the first step, so nothing is created that would need undoing.
  EXPECT_TRUE(fresh.Steps.empty());

  TSampleManager manager;
  manager.Init();
  manager.Steps.clear();
  EXPECT_EQ(RaisedText([&] { manager.Init(); }), "已经初始化");
  EXPECT_TRUE(manager.Steps.empty());
  // The supports stay as they were.
  EXPECT_TRUE(List(TResPath::Root(), ResType_ProductRuleFolder));
  manager.Uninit();
}

TEST_F(BizManagerTest, AFailingInitUndoesItsStepsAndLeavesNothingRegistered) {
  // The failures fall before the supports exist, just after registration and at the last step, so
  // the undo is tried with and without something registered.
  for (const char* step : {"operations", "after register", "hook"}) {
    SCOPED_TRACE(step);
    TSampleManager manager;
    manager.FailAt = step;
    EXPECT_EQ(RaisedText([&] { manager.Init(); }), std::string("failed at ") + step);
    EXPECT_EQ(manager.Steps.back(), "release");
    EXPECT_FALSE(List(TResPath::Root(), ResType_ProductRuleFolder));
    // A failed Init counts as not started, so Uninit is refused and cannot release a second time.
    EXPECT_EQ(RaisedText([&] { manager.Uninit(); }), "还没有初始化");
    // The type is free again for a manager that starts.
    manager.FailAt.clear();
    manager.Init();
    manager.Uninit();
  }

  // A type another manager holds already.
  TSampleManager holder;
  holder.Init();
  TSampleManager second;
  EXPECT_NE(RaisedText([&] { second.Init(); }), "(nothing raised)");
  // The probe sees the holder's support here, hence the other text. The second manager's undo must
  // leave that registration alone, which the listing below confirms.
  EXPECT_EQ(second.Steps.back(), "release while registered");
  EXPECT_TRUE(List(TResPath::Root(), ResType_ProductRuleFolder));
  holder.Uninit();
}

}  // namespace
