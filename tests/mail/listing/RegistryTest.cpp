/*
 * Checks the registry that maps each resource type to one factory class. RegisterUnits fills the
 * slots of the program's own units and UnRegisterUnits empties them, while a test factory takes
 * further slots to provoke conflicts and leftovers. The registry is shared by the whole process,
 * so each test has to leave it empty for the next one. Errors are compared by their text, which
 * names the type concerned.
 */
#include <gtest/gtest.h>

#include "framework/util/SafeSprintf.h"
#include "inquiry/Texts.h"
#include "inquiry/Units.h"
#include "inquiry/listing/AccountResVisitorFactory.h"
#include "inquiry/listing/ResVisitorFactoryBase.h"
#include "tests/support/Raised.h"

using namespace inquiry;
using orvane::test::RaisedText;

namespace {

// A factory of the test's own, to fill slots that no unit fills.
class TNothingFactory : public TResVisitorFactoryBase {
 public:
  // The tests compare the registered class and never list through it, so a null visitor is enough.
  vostra::Ref<IResVisitor> CreateVisitor(const TRcResPath*, IListOpertion*) const override {
    return nullptr;
  }
};

// Puts the type's number into the message text, so a comparison fails when an error names the
// wrong slot.
std::string ForType(const char* aText, TResType aType) {
  return vostra::SafeSprintf(aText, static_cast<int>(aType));
}

// The units' registration, taken back at the end whatever the test did.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterUnits(); }
  void TearDown() override {
    // These are the slots the tests fill themselves. The class is compared first because
    // rtCloudMail may hold the unit's own factory, and because unregistering an empty slot raises.
    for (TResType type : {rtCloudMail, rtMail, rtSigin})
      if (TResVisitorFactoryBase::FactoryOf(type) == FactoryClassOf<TNothingFactory>())
        TResVisitorFactoryBase::UnregisterFactory(type);
    // Runs after the test's own factories are gone, since UnRegisterUnits raises when it finds one
    // left. A filled account slot shows that the units are still registered; some tests have
    // already taken them back.
    if (TResVisitorFactoryBase::FactoryOf(rtCloudAccount) != nullptr) UnRegisterUnits();
  }
};

}  // namespace

TEST_F(RegistryTest, RefusalsNameTheSlotAndLeaveTheRegistryAsItWas) {
  const TResVisitorFactoryClass accounts = FactoryClassOf<TAccountResVisitorFactory>();
  const TResVisitorFactoryClass other = FactoryClassOf<TNothingFactory>();
  ASSERT_EQ(TResVisitorFactoryBase::FactoryOf(rtCloudAccount), accounts);
  EXPECT_EQ(TResVisitorFactoryBase::FactoryOf(rtInquiry), nullptr);

  // A filled slot is not overwritten: the second registration raises and the first class stays in
  // place.
  EXPECT_EQ(RaisedText([&] { TResVisitorFactoryBase::RegisterFactory(rtCloudAccount, other); }),
            ForType(kTextFactoryAlreadyRegistered, rtCloudAccount));
  EXPECT_EQ(TResVisitorFactoryBase::FactoryOf(rtCloudAccount), accounts);

  // rtMail is empty at this point, so the refusal is due to the null class and not to a conflict.
  EXPECT_EQ(RaisedText([] { TResVisitorFactoryBase::RegisterFactory(rtMail, nullptr); }),
            kTextFactoryNil);
  EXPECT_EQ(TResVisitorFactoryBase::FactoryOf(rtMail), nullptr);

  EXPECT_EQ(RaisedText([] { TResVisitorFactoryBase::UnregisterFactory(rtMail); }),
            ForType(kTextFactoryNotRegistered, rtMail));
  // Looking up a type is a plain question: a number without a factory gives nullptr and does not
  // raise.
  EXPECT_EQ(TResVisitorFactoryBase::FactoryOf(static_cast<TResType>(9)), nullptr);
}

TEST_F(RegistryTest, TheEndReportsAFactoryLeftRegisteredAfterTakingBackItsOwn) {
  // rtSigin is registered first on purpose. The error below still names rtMail, so the check goes
  // by type order and not by the order of registration.
  TResVisitorFactoryBase::RegisterFactory(rtSigin, FactoryClassOf<TNothingFactory>());
  TResVisitorFactoryBase::RegisterFactory(rtMail, FactoryClassOf<TNothingFactory>());

  EXPECT_EQ(RaisedText([] { UnRegisterUnits(); }), ForType(kTextFactoryStillRegistered, rtMail))
      << "the first filled slot in type order";
  // The units' own factories are removed before the check raises, so a leftover of someone else
  // does not keep them registered.
  EXPECT_EQ(TResVisitorFactoryBase::FactoryOf(rtCloudAccount), nullptr);

  TResVisitorFactoryBase::UnregisterFactory(rtMail);
  // With rtMail freed, the same check moves on to the next filled slot, rtSigin. One call reports
  // one leftover, so several of them show up one after another.
  EXPECT_EQ(RaisedText([] { TResVisitorFactoryBase::CheckAllUnregistered(); }),
            ForType(kTextFactoryStillRegistered, rtSigin));
  TResVisitorFactoryBase::UnregisterFactory(rtSigin);
  EXPECT_EQ(RaisedText([] { TResVisitorFactoryBase::CheckAllUnregistered(); }), "(nothing raised)");
}

TEST_F(RegistryTest, ARegistrationThatFailsRegistersNothing) {
  UnRegisterUnits();
  // Occupies one of the slots that RegisterUnits wants, so that the registration below runs into a
  // conflict.
  TResVisitorFactoryBase::RegisterFactory(rtCloudMail, FactoryClassOf<TNothingFactory>());

  EXPECT_EQ(RaisedText([] { RegisterUnits(); }),
            ForType(kTextFactoryAlreadyRegistered, rtCloudMail));
  // All or nothing: the other unit slots must be empty after the failure, or a later start would
  // run into its own remains.
  for (TResType type : {rtCloudAccount, rtPlatform, rtEmailAccount})
    EXPECT_EQ(TResVisitorFactoryBase::FactoryOf(type), nullptr) << int(type);
  EXPECT_EQ(TResVisitorFactoryBase::FactoryOf(rtCloudMail), FactoryClassOf<TNothingFactory>());

  // The slot has to be free before the units register again, otherwise the same conflict would
  // come back.
  TResVisitorFactoryBase::UnregisterFactory(rtCloudMail);
  RegisterUnits();  // as the next start does
  EXPECT_EQ(TResVisitorFactoryBase::FactoryOf(rtCloudAccount),
            FactoryClassOf<TAccountResVisitorFactory>());
}
