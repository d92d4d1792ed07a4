#include "framework/manager/support/ManagerSupportBase.h"
#include "framework/manager/support/ManagerSupportRegister.h"
#include "tests/framework/manager/ManagerFixture.h"

using namespace manager_test;

namespace {

class TTypedSupport : public TManagerSupportBase, public virtual IManagerSupportType {
 public:
  explicit TTypedSupport(Ref<IResType> aType) : FType(std::move(aType)) {}
  Ref<IResType> Typ() override { return FType; }

 private:
  Ref<IResType> FType;
};

class RegisterTest : public ManagerTest {
 protected:
  Ref<IManagerSupportType> Typed(const Ref<IResType>& aType) {
    return MakeRef<TTypedSupport>(aType);
  }
  // A support's default listing is nil without an error, so a type is
  // registered exactly when listing it reports no error.
  bool IsRegistered(const Ref<IResType>& aType) {
    Ref<IError> error;
    Manager()->List(StorePath(), aType, nullptr, &error);
    return !error;
  }
};

}  // namespace

TEST_F(RegisterTest, RegistersForItsLifetimeInOrder) {
  const std::vector<Ref<IManagerSupportType>> supports{Typed(FTypes.Folder), Typed(FTypes.Product)};
  IManagerSupportRegister reg = MakeRef<TManagerSupportRegister>(supports);
  EXPECT_TRUE(IsRegistered(FTypes.Folder));
  EXPECT_TRUE(IsRegistered(FTypes.Product));
  EXPECT_FALSE(IsRegistered(FTypes.Store));
  EXPECT_EQ(reg->GetSupport(0), Ref<IManagerSupport>(supports[0]));
  EXPECT_EQ(reg->GetSupport(1), Ref<IManagerSupport>(supports[1]));
  EXPECT_THROW(reg->GetSupport(2), std::out_of_range);

  reg->UnRegister();
  EXPECT_FALSE(IsRegistered(FTypes.Folder));
  EXPECT_FALSE(IsRegistered(FTypes.Product));
  EXPECT_EQ(RaisedText([&] { reg->UnRegister(); }), "不能重复反注册！");
}

TEST_F(RegisterTest, PairsOfTypesAndSupports) {
  const std::vector<Ref<IResType>> types{FTypes.Store, FTypes.Product};
  const std::vector<Ref<IManagerSupport>> supports{Typed(FTypes.Folder), Typed(FTypes.Folder)};
  IManagerSupportRegister reg = MakeRef<TManagerSupportRegister>(types, supports);
  EXPECT_TRUE(IsRegistered(FTypes.Store)) << "registered under the given type, not its own";
  EXPECT_FALSE(IsRegistered(FTypes.Folder));
  reg->UnRegister();

  const std::vector<Ref<IManagerSupport>> one{Typed(FTypes.Folder)};
  EXPECT_EQ(RaisedText([&] { MakeRef<TManagerSupportRegister>(types, one); }), "个数不同");
  EXPECT_FALSE(IsRegistered(FTypes.Store));
}

TEST_F(RegisterTest, FailedRegistrationTakesBackWhatWentIn) {
  auto taken = Typed(FTypes.Product);
  Manager()->RegisterSupport(FTypes.Product, taken);
  const std::vector<Ref<IManagerSupportType>> supports{Typed(FTypes.Folder), Typed(FTypes.Product)};
  EXPECT_EQ(RaisedText([&] { MakeRef<TManagerSupportRegister>(supports); }),
            "重复注册了 \"管理器支持\" ！");
  EXPECT_FALSE(IsRegistered(FTypes.Folder)) << "the folder support was taken back";
  // The support that was there first is untouched, and a retry works once it is gone.
  Manager()->UnRegisterSupport(FTypes.Product, taken);
  IManagerSupportRegister reg = MakeRef<TManagerSupportRegister>(supports);
  reg->UnRegister();
}

TEST_F(RegisterTest, UnRegisterTriesEveryPairAndReportsTheFirstFailure) {
  const std::vector<Ref<IManagerSupportType>> supports{Typed(FTypes.Folder), Typed(FTypes.Product)};
  IManagerSupportRegister reg = MakeRef<TManagerSupportRegister>(supports);
  Manager()->UnRegisterSupport(FTypes.Folder, nullptr);  // someone else removed it
  EXPECT_EQ(RaisedText([&] { reg->UnRegister(); }), "\"管理器支持\" 没有注册！");
  EXPECT_FALSE(IsRegistered(FTypes.Product)) << "the pairs after the failure still went";
  EXPECT_EQ(RaisedText([&] { reg->UnRegister(); }), "不能重复反注册！");
}

// Freeing a register that is still registered is a programming error: the
// destructor cleans up and logs it, and debug builds stop on an assertion.
// The death test runs in a child process; release builds check the clean-up.
TEST_F(RegisterTest, FreedWhileRegistered) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::vector<Ref<IManagerSupportType>> supports{Typed(FTypes.Product)};
  EXPECT_DEBUG_DEATH(
      {
        IManagerSupportRegister reg = MakeRef<TManagerSupportRegister>(supports);
        reg = nullptr;
      },
      "manager support register freed while registered");
#ifdef NDEBUG
  EXPECT_FALSE(IsRegistered(FTypes.Product));
#endif
  // An unregistered register goes quietly.
  IManagerSupportRegister reg = MakeRef<TManagerSupportRegister>(supports);
  reg->UnRegister();
  reg = nullptr;
  EXPECT_FALSE(IsRegistered(FTypes.Product));
}
