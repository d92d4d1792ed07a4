#include <gtest/gtest.h>

#include <vector>

#include "biz/BusinessManager.h"
#include "biz/cache/CacheManager.h"
#include "biz/dal/DataManager.h"
#include "biz/typ/ResType.h"
#include "framework/manager/ResourceManager.h"
#include "tests/support/biz/BizRoot.h"

namespace {

using biz::TBusinessManager;
using orvane::test::BizRoot;

// The business managers in their start order, as far as they are built.
std::vector<vostra::ISingletonFactory*> PartOrder() {
  return {
      &vostra::TResourceManager::SingletonFactory(),
      &biz::TCacheManager::SingletonFactory(),
  };
}

TEST(TBusinessManager, FactoriesComeInTheirStartOrder) {
  EXPECT_EQ(TBusinessManager::BusinessFactories(), PartOrder());
}

TEST(TBusinessManager, TheRootComesUpAndGoesDownTwiceInOneProcess) {
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    {
      BizRoot root;
      EXPECT_TRUE(vostra::TResourceManager::SingletonFactory().IsBuilt());
      EXPECT_TRUE(biz::TCacheManager::SingletonFactory().IsBuilt());
      EXPECT_EQ(biz::BizResourceManager(), vostra::TResourceManager::Instance());
      // The business types are installed.
      EXPECT_EQ(vostra::TResTypeUtils::VersionUid(), biz::TResType::kVersionUid);
    }
    EXPECT_FALSE(vostra::TResourceManager::SingletonFactory().IsBuilt());
    EXPECT_FALSE(biz::TCacheManager::SingletonFactory().IsBuilt());
    EXPECT_FALSE(biz::TDataManager::SingletonFactory().IsBuilt());
    EXPECT_FALSE(TBusinessManager::SingletonFactory().IsBuilt());
  }
}

}  // namespace
