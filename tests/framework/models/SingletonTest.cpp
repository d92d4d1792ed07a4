/*
 * Exercises a batch that takes several singleton factories through Build, Init, Uninit and
 * Release. The recording singletons append their steps to the shared gCalls list, so a test can
 * compare the whole sequence. Factories and list outlive a single test, which is why the fixture
 * resets them around each one.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/singleton/Singleton.h"
#include "framework/singleton/SingletonBatchBuildInit.h"

using namespace vostra;

namespace {

std::vector<std::string> gCalls;
bool gFailInitA = false;

// The letter makes A and B separate classes, so each has its own factory and instance.
template <char Name>
class TRecording : public TSingleton {
 public:
  TRecording() { gCalls.push_back(std::string(1, Name) + ".Build"); }
  ~TRecording() override { gCalls.push_back(std::string(1, Name) + ".Release"); }
  void Init() override {
    gCalls.push_back(std::string(1, Name) + ".Init");
    if (Name == 'A' && gFailInitA) throw std::runtime_error("A cannot start");
  }
  void Uninit() override { gCalls.push_back(std::string(1, Name) + ".Uninit"); }
  VOSTRA_SINGLETON(TRecording)
};
using A = TRecording<'A'>;
using B = TRecording<'B'>;

class SingletonBatch : public ::testing::Test {
 protected:
  void SetUp() override {
    // Cleared here rather than in TearDown, because the releases there may add entries of their
    // own.
    gCalls.clear();
    gFailInitA = false;
  }
  void TearDown() override {
    // Also runs when nothing was built or the test has released already, so Release has to accept
    // an empty factory.
    A::SingletonFactory().Release();
    B::SingletonFactory().Release();
  }
};

}  // namespace

TEST_F(SingletonBatch, BuildsAllThenInitsAndStopsInReverse) {
  auto batch = MakeRef<TSingletonBatchBuildInit>(
      std::vector<ISingletonFactory*>{&A::SingletonFactory(), &B::SingletonFactory()});
  batch->BuildAndInit();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"A.Build", "B.Build", "A.Init", "B.Init"}));
  EXPECT_NE(A::Instance(), nullptr);
  gCalls.clear();
  batch->UninitAndRelease();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"B.Uninit", "A.Uninit", "B.Release", "A.Release"}));
}

TEST_F(SingletonBatch, EmptyBatchDoesNothing) {
  auto batch = MakeRef<TSingletonBatchBuildInit>(std::vector<ISingletonFactory*>{});
  batch->BuildAndInit();
  batch->UninitAndRelease();
  EXPECT_TRUE(gCalls.empty());
}

TEST_F(SingletonBatch, InstanceBeforeBuildAndAfterReleaseRaises) {
  auto expectNotBuilt = [] {
    try {
      A::Instance();
      // Records a failure without throwing, so the catch below cannot swallow it.
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "单例类工厂没有构建实例！");
    }
  };
  expectNotBuilt();
  EXPECT_THROW(A::SingletonFactory().Init(), Exception);
  A::SingletonFactory().Build();
  EXPECT_NE(A::Instance(), nullptr);
  A::SingletonFactory().Release();
  expectNotBuilt();
}

TEST_F(SingletonBatch, FailingInitStopsTheBatch) {
  gFailInitA = true;
  auto batch = MakeRef<TSingletonBatchBuildInit>(
      std::vector<ISingletonFactory*>{&A::SingletonFactory(), &B::SingletonFactory()});
  EXPECT_THROW(batch->BuildAndInit(), std::runtime_error);
  // A.Init is recorded before it throws. B stays built but never gets its Init, and the batch
  // releases nothing, so TearDown does the cleaning up.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"A.Build", "B.Build", "A.Init"}));
  EXPECT_TRUE(B::SingletonFactory().IsBuilt());
}
