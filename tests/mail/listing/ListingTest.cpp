/*
 * Checks the general behaviour of resource lists, using accounts as the listed type. List finds
 * the factory for a type and answers with a visitor, a fixed list with an index that MoveTo moves
 * and Current reads; a second form calls a procedure for each id instead. When nothing can be
 * listed, the visitor is null and the procedure is not called. The accounts come from the shared
 * account manager, so each test saves the ones it needs first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inquiry/Texts.h"
#include "inquiry/account/AccountManager.h"
#include "inquiry/listing/AccountResVisitorFactory.h"
#include "inquiry/listing/ResourceManager.h"
#include "tests/support/Raised.h"
#include "tests/support/mail/MailRoot.h"

using namespace inquiry;
using orvane::test::RaisedText;
using vostra::Ref;

namespace {

class ListingTest : public ::testing::Test {
 protected:
  static TResourceManager& Resources() { return *ResourceManager(); }

  // Saves in the order given, which is also the order the tests expect back from a list.
  static void SaveAccounts(const std::vector<std::string>& aIds) {
    for (const std::string& id : aIds)
      AccountManager()->SaveAccount(AccountManager()->CreateNewAccount(id).get());
  }

  // The ids a visitor lists, walked with MoveTo and Current.
  static std::vector<std::string> Walk(IResVisitor& aVisitor) {
    std::vector<std::string> ids;
    // Current depends on the index, so each step moves first and reads afterwards. The visitor is
    // left standing on its last entry.
    for (int i = 0; i < aVisitor.Count(); ++i) {
      EXPECT_TRUE(aVisitor.MoveTo(i));
      ids.push_back(aVisitor.Current()->Id());
    }
    return ids;
  }

  // The engine with its resource manager.
  orvane::test::MailRoot FRoot;
};

}  // namespace

// The names are saved out of alphabetical order, so "zeta" before "alpha" proves that the saving
// order counts. Deleting "mid" shows that a removed account drops out without disturbing the rest.
TEST_F(ListingTest, AccountsAreListedOnlyAtTheTopInTheirOrder) {
  SaveAccounts({"zeta", "alpha", "mid"});
  AccountManager()->DeleteAccount(TRcResId::Create(rtCloudAccount, "mid").get());
  const std::vector<std::string> present{"zeta", "alpha"};

  const Ref<IResVisitor> all = Resources().List(nullptr, rtCloudAccount, nullptr);
  // An ASSERT, because the next line dereferences the visitor and a null one has to end the test
  // here.
  ASSERT_TRUE(all);
  EXPECT_EQ(Walk(*all), present);
  EXPECT_FALSE(all->IsCountChangeAble());

  // A path without any ids means the same as no path: the top, where accounts are listed.
  const Ref<TRcResPath> empty = TRcResPath::Create({});
  const Ref<IResVisitor> fromEmpty = Resources().List(empty.get(), rtCloudAccount, nullptr);
  ASSERT_TRUE(fromEmpty);
  EXPECT_EQ(Walk(*fromEmpty), present);

  std::vector<std::string> called;
  Resources().List(nullptr, rtCloudAccount, nullptr,
                   [&](TRcResId* aId) { called.push_back(aId->Id()); });
  EXPECT_EQ(called, present);
  // Two accounts are present here, so the list has something to report. An empty procedure must be
  // passed over, as an exception leaving this call would fail the test.
  Resources().List(nullptr, rtCloudAccount, nullptr, TResourceManager::TListProc());

  const Ref<TRcResPath> account = AccountManager()->GetAccountResPath("zeta");
  EXPECT_FALSE(Resources().List(account.get(), rtCloudAccount, nullptr));
  // The vector still holds both ids from the call at the top. Without clearing it, the check that
  // nothing was called could not pass.
  called.clear();
  Resources().List(account.get(), rtCloudAccount, nullptr,
                   [&](TRcResId* aId) { called.push_back(aId->Id()); });
  EXPECT_TRUE(called.empty());
}

TEST_F(ListingTest, MoveToOutsideTheListFailsAndKeepsTheIndex) {
  SaveAccounts({"a", "b", "c"});
  const Ref<IResVisitor> visitor = Resources().List(nullptr, rtCloudAccount, nullptr);
  ASSERT_TRUE(visitor);
  ASSERT_EQ(visitor->Count(), 3);
  EXPECT_EQ(visitor->Current()->Id(), "a") << "the index starts at 0";

  ASSERT_TRUE(visitor->MoveTo(1));
  // 3 equals Count and is the first index past the end. After each refusal the visitor must still
  // stand on "b", the entry at index 1.
  for (int index : {-1, 3, 100}) {
    EXPECT_FALSE(visitor->MoveTo(index)) << index;
    EXPECT_EQ(visitor->Current()->Id(), "b") << index;
  }
  ASSERT_TRUE(visitor->MoveTo(2));
  EXPECT_EQ(visitor->Current()->Id(), "c");

  // A visitor built on a null list counts as empty. Its index starts at 0 too, yet there is no
  // entry there, so Current gives null and MoveTo(0) fails.
  const Ref<IResVisitor> none = vostra::MakeRef<TAccountResVisitor>(nullptr);
  EXPECT_EQ(none->Count(), 0);
  EXPECT_FALSE(none->Current());
  EXPECT_FALSE(none->MoveTo(0));
  // Made before "d" is saved and counted afterwards: it keeps its three entries, and a caller that
  // wants the fourth has to list again.
  const Ref<IResVisitor> listedBefore = Resources().List(nullptr, rtCloudAccount, nullptr);
  SaveAccounts({"d"});
  EXPECT_EQ(listedBefore->Count(), 3) << "a visitor's list never changes";
}

TEST_F(ListingTest, ATypeWithoutFactoryListsNothing) {
  const Ref<TRcResPath> account = AccountManager()->GetAccountResPath("trader");
  EXPECT_FALSE(Resources().List(account.get(), rtInquiry, nullptr));
  // This overload takes ids instead of a path. Without a factory for the type it returns null,
  // before the ids matter.
  EXPECT_FALSE(Resources().List(rtInquiry, nullptr));
  EXPECT_FALSE(Resources().GetOne(account.get(), rtInquiry));
  bool called = false;
  Resources().List(account.get(), rtInquiry, nullptr, [&](TRcResId*) { called = true; });
  EXPECT_FALSE(called);

  EXPECT_FALSE(Resources().GetOne(nullptr, rtCloudAccount)) << "no factory has a single resource";
  // Here a factory is found for the type, so the call reaches the factory's listing by ids, which
  // raises. Compare rtInquiry above, where the same call just gives null.
  EXPECT_EQ(RaisedText([] { Resources().List(rtCloudAccount, nullptr); }), kTextAbstractError)
      << "no factory lists given ids";
}
