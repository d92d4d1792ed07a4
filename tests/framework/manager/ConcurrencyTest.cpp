#include <atomic>
#include <thread>

#include "framework/manager/support/ManagerSupportRegister.h"
#include "tests/framework/manager/ManagerFixture.h"

using namespace manager_test;

// Worker threads list, name and validate while the main thread registers
// and unregisters the supports over and over, as start-up and shut-down do.
// Every call either reaches the support or reports that none is registered;
// ThreadSanitizer watches the table.
TEST_F(ManagerTest, ListingRacesUnRegister) {
  auto support = MakeRef<TScriptedSupport>(FTypes, false, false, true, 10);
  support->SetScript({.Ids = {"p1"}, .CurrPage = 0, .TotalPage = 1});
  support->FElement = MakeRef<TTitled>("Shoe");
  const std::vector<Ref<IManagerSupportType>> supports{support};
  const IResPath store = StorePath();
  const IResPath element = ProductPath("p1");

  std::atomic<bool> stop{false};
  std::atomic<int> listed{0};
  std::atomic<int> refused{0};
  std::atomic<int> wrong{0};
  std::vector<std::jthread> workers;
  for (int t = 0; t < 4; ++t) {
    workers.emplace_back([&] {
      while (!stop.load()) {
        Ref<IError> error;
        Ref<IResVisitor> visitor = Manager()->List(store, FTypes.Product, nullptr, &error);
        if (visitor && !error && visitor->Count() == 1)
          listed.fetch_add(1);
        else if (!visitor && error && error->OError()->Code() == ecInnerError)
          refused.fetch_add(1);
        else
          wrong.fetch_add(1);
        const std::string title = Manager()->LastTitle(element);
        if (title != "Shoe" && title != "[产品:p1]") wrong.fetch_add(1);
        Manager()->IsValid(element);
      }
    });
  }
  for (int round = 0; round < 300; ++round) {
    IManagerSupportRegister reg = MakeRef<TManagerSupportRegister>(supports);
    std::this_thread::yield();
    reg->UnRegister();
  }
  // Keep going until both outcomes were seen, within a bound.
  for (int round = 0; round < 5000 && (listed.load() == 0 || refused.load() == 0); ++round) {
    IManagerSupportRegister reg = MakeRef<TManagerSupportRegister>(supports);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    reg->UnRegister();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  stop = true;
  workers.clear();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_GT(listed.load(), 0);
  EXPECT_GT(refused.load(), 0);
}
