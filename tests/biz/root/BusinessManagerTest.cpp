/*
 * Checks the business managers as one assembled whole: the order of their factories, their coming
 * up and going down, the resource types they serve and their refusal of a misplaced Init or
 * Uninit. A BizRoot on the stack sets the lifetime: the singletons can be used inside its scope
 * and are released when it ends. Whether a type is served is asked through the resource manager,
 * by listing under the root path and looking at the error code. The tests therefore depend on the
 * registrations the running managers made, not on the managers' own bookkeeping.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "biz/BusinessManager.h"
#include "biz/account/AccountManager.h"
#include "biz/appupdate/AppUpdateManager.h"
#include "biz/assistant/AssistantManager.h"
#include "biz/cache/CacheManager.h"
#include "biz/config/ConfigManager.h"
#include "biz/customer/CustomerManager.h"
#include "biz/dal/DataManager.h"
#include "biz/platform/PlatformManager.h"
#include "biz/product/ProductManager.h"
#include "biz/realplatform/RealPlatformManager.h"
#include "biz/rule/ProductRuleLibraryManager.h"
#include "biz/server/ServerManager.h"
#include "biz/typ/ResType.h"
#include "framework/manager/ResourceManager.h"
#include "tests/support/Raised.h"
#include "tests/support/biz/BizRoot.h"

namespace {

using biz::TBusinessManager;
using orvane::test::BizRoot;

// The business managers in their start order, as far as they are built.
std::vector<vostra::ISingletonFactory*> PartOrder() {
  // clang-format off
  return {
      &vostra::TResourceManager::SingletonFactory(),
      &biz::TServerManager::SingletonFactory(),
      &biz::TCacheManager::SingletonFactory(),
      &biz::TConfigManager::SingletonFactory(),
      &biz::TAppUpdateManager::SingletonFactory(),
      &biz::TAccountManager::SingletonFactory(),
      &biz::TRealPlatformManager::SingletonFactory(),
      &biz::TPlatformManager::SingletonFactory(),
      &biz::TProductManager::SingletonFactory(),
      &biz::TCustomerManager::SingletonFactory(),
      &biz::TAssistantManager::SingletonFactory(),
      &biz::TProductRuleLibraryManager::SingletonFactory(),
  };
  // clang-format on
}

// Factories are compared by address, so position and number must both match. A manager added to
// BusinessFactories needs its entry at the same place in PartOrder.
TEST(TBusinessManager, FactoriesComeInTheirStartOrder) {
  EXPECT_EQ(TBusinessManager::BusinessFactories(), PartOrder());
}

TEST(TBusinessManager, TheRootComesUpAndGoesDownTwiceInOneProcess) {
  // The second round shows that the first left nothing behind that would stop a new start, such as
  // a factory still built or a type still registered.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    {
      // The inner braces end the root's life before the checks below, which expect the factories
      // to be empty again.
      BizRoot root;
      EXPECT_TRUE(vostra::TResourceManager::SingletonFactory().IsBuilt());
      EXPECT_TRUE(biz::TServerManager::SingletonFactory().IsBuilt());
      EXPECT_TRUE(biz::TCacheManager::SingletonFactory().IsBuilt());
      EXPECT_TRUE(biz::TAccountManager::SingletonFactory().IsBuilt());
      // The short accessors must hand out the very singleton the factory built, so the pointers
      // are compared.
      EXPECT_EQ(biz::BizAccountManager(), biz::TAccountManager::Instance());
      EXPECT_EQ(biz::BizResourceManager(), vostra::TResourceManager::Instance());
      EXPECT_EQ(biz::BizProductManager(), biz::TProductManager::Instance());
      EXPECT_EQ(biz::BizProductRuleLibraryManager(), biz::TProductRuleLibraryManager::Instance());
      EXPECT_EQ(biz::BizAppUpdateManager(), biz::TAppUpdateManager::Instance());
      // The business types are installed.
      EXPECT_EQ(vostra::TResTypeUtils::VersionUid(), biz::TResType::kVersionUid);
    }
    EXPECT_FALSE(vostra::TResourceManager::SingletonFactory().IsBuilt());
    EXPECT_FALSE(biz::TServerManager::SingletonFactory().IsBuilt());
    EXPECT_FALSE(biz::TCacheManager::SingletonFactory().IsBuilt());
    EXPECT_FALSE(biz::TAppUpdateManager::SingletonFactory().IsBuilt());
    EXPECT_FALSE(biz::TAccountManager::SingletonFactory().IsBuilt());
    // The accessors fail like Instance() while the root is down.
    EXPECT_EQ(orvane::test::RaisedText([] { biz::BizAccountManager(); }),
              "单例类工厂没有构建实例！");
    // These two are not in PartOrder's list, so their release is checked separately.
    EXPECT_FALSE(biz::TDataManager::SingletonFactory().IsBuilt());
    EXPECT_FALSE(TBusinessManager::SingletonFactory().IsBuilt());
  }
}

}  // namespace

namespace {

vostra::IResPath Root() { return vostra::TResPath::Root(); }

// Whether the resource manager has a support for aType (listing under the
// root never fails otherwise).
bool HasSupport(const vostra::Ref<vostra::IResType>& aType) {
  // The listing is ignored: a nil result without an error still means that a support answered, as
  // for a type that is not listed under the root. Only ecInnerError counts as no support; another
  // code would still mean that one exists.
  vostra::Ref<vostra::IError> error;
  biz::BizResourceManager()->List(Root(), aType, nullptr, &error);
  return !error || error->OError()->Code() != vostra::ecInnerError;
}

// The check works both ways: a listed type without a support fails, and so does a supported type
// missing from the list. A manager that starts serving a new type needs that type added here.
TEST(TBusinessManager, EveryManagedTypeHasItsOneSupportWhileTheRootIsUp) {
  BizRoot root;
  for (const auto& type : biz::TResType::Values()) {
    // The types of the managers built so far.
    const bool managed = std::ranges::count(
                             std::initializer_list<vostra::Ref<vostra::IResType>>{
                                 biz::ResType_ConfigFolder,
                                 biz::ResType_ConfigItem,
                                 biz::ResType_Industry,
                                 biz::ResType_RealAccountFolder,
                                 biz::ResType_RealAccount,
                                 biz::ResType_AccountFolder,
                                 biz::ResType_Account,
                                 biz::ResType_RealPlatformFolder,
                                 biz::ResType_RealPlatform,
                                 biz::ResType_PlatformNumberInfo,
                                 biz::ResType_PlatformFolder,
                                 biz::ResType_Platform,
                                 biz::ResType_PlatformOperationalData,
                                 biz::ResType_ProductFolder,
                                 biz::ResType_Product,
                                 biz::ResType_ProductGroupFolder,
                                 biz::ResType_ProductGroup,
                                 biz::ResType_CustomerFolder,
                                 biz::ResType_CustomerGroup,
                                 biz::ResType_Customer,
                                 biz::ResType_AssistantFolder,
                                 biz::ResType_AssistantGroup,
                                 biz::ResType_AssistantMessage,
                                 biz::ResType_ProductRuleFolder,
                                 biz::ResType_ProductRule,
                                 biz::ResType_ProductPropertyRule},
                             type) == 1;
    // The type name is printed because the loop would otherwise not tell which type disagreed.
    EXPECT_EQ(HasSupport(type), managed) << vostra::TResTypeUtils::Name(type);
  }
  // The resource manager reaches the account support through an account path.
  auto* accounts = biz::BizAccountManager();
  // The account is saved under a path built by hand with the id "1". The resource manager is then
  // given that path alone, so the title "demo" can only come from the stored account's Name.
  auto account = biz::TAccountManager::CreateAccount();
  account->OAccount()->Name = "demo";
  const auto path = accounts->AccountFolderPath()->Append(
      vostra::MakeRef<vostra::TResId>(biz::ResType_Account, "1"));
  // An ASSERT, since the title and validity checks below mean nothing without a saved account.
  ASSERT_TRUE(accounts->SaveAccount(path, account));
  EXPECT_EQ(biz::BizResourceManager()->LastTitle(path), "demo");
  EXPECT_TRUE(biz::BizResourceManager()->IsValid(path));
}

TEST(TBusinessManager, ManagersRefuseASecondInitAndAnUninitWithoutInit) {
  BizRoot root;
  // This is the running singleton, so its first Init has already happened. The refused second one
  // must leave its type registered and its folder path usable.
  auto* accounts = biz::BizAccountManager();
  EXPECT_EQ(orvane::test::RaisedText([&] { accounts->Init(); }), "已经初始化");
  EXPECT_TRUE(HasSupport(biz::ResType_Account));
  EXPECT_TRUE(accounts->AccountFolderPath());

  // A separate instance beside the running singleton, never started. Its Uninit must be refused
  // before it touches the register, or it would take away the account types that the running
  // manager serves; the last check looks for that.
  biz::TAccountManager fresh;
  EXPECT_EQ(orvane::test::RaisedText([&] { fresh.Uninit(); }), "还没有初始化");
  biz::TCustomerManager freshCustomers;
  EXPECT_EQ(orvane::test::RaisedText([&] { freshCustomers.Uninit(); }), "还没有初始化");
  EXPECT_TRUE(HasSupport(biz::ResType_Account));
}

}  // namespace
