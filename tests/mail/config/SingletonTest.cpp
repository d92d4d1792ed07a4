/*
 * Checks the life of a TSingleton class: one build, one release, and no instance after a
 * constructor that throws. TProbeManager records its construction and destruction in gEvents, so
 * the tests can count real objects as well as look at the pointers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inquiry/Texts.h"
#include "inquiry/singleton/Singleton.h"
#include "inquiry/singleton/SingletonManager.h"
#include "tests/support/Raised.h"

using namespace inquiry;
using orvane::test::RaisedText;

namespace {

std::vector<std::string> gEvents;

class TProbeManager : public TSingleton {
  INQUIRY_SINGLETON(TProbeManager, ProbeManager)

 public:
  TProbeManager() { gEvents.push_back("built"); }
  ~TProbeManager() override { gEvents.push_back("freed"); }
};
INQUIRY_SINGLETON_FUNCTION(TProbeManager, ProbeManager)

class TFailingManager : public TSingleton {
  INQUIRY_SINGLETON(TFailingManager, FailingManager)

 public:
  TFailingManager() { throw vostra::Exception("cannot start"); }
};

}  // namespace

TEST(MailSingleton, BuildOnceReleaseOnce) {
  // The list is global, so events from an earlier run in the same process have to go first.
  gEvents.clear();
  EXPECT_EQ(ProbeManager(), nullptr);
  TSingletonManager::BuildSingleton(SingletonClassOf<TProbeManager>());
  TProbeManager* built = ProbeManager();
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(TProbeManager::ProbeManager(), built);

  EXPECT_EQ(RaisedText([] { TSingletonManager::BuildSingleton<TProbeManager>(); }),
            kTextSingletonAlreadyBuilt);
  EXPECT_EQ(ProbeManager(), built);  // the first build stands

  TSingletonManager::ReleaseSingleton<TProbeManager>();
  EXPECT_EQ(ProbeManager(), nullptr);
  TProbeManager::ReleaseInstance();  // nothing to release: nothing happens
  // One "built" and one "freed" show that the refused build constructed nothing and the extra
  // release destroyed nothing.
  EXPECT_EQ(gEvents, (std::vector<std::string>{"built", "freed"}));
}

TEST(MailSingleton, AConstructorThatRaisesLeavesNoInstance) {
  EXPECT_EQ(RaisedText([] { TFailingManager::BuildInstance(); }), "cannot start");
  EXPECT_EQ(TFailingManager::FailingManager(), nullptr);
}
