/*
 * Checks the path predicates, the prefix functions and the built-in ids of TResPathUtils against
 * paths put together from (type, id) steps. The fixture grows each longer path out of a shorter
 * one, from account to store to product groups, so a change to an early helper moves the paths of
 * several tests. The first test crosses a table of predicates with a table of paths; the others
 * look at the account and store prefixes, at exact id matching and at a very long path. Most cases
 * are pairs of a path that must match and a near miss that must not, with null among the misses.
 */
#include "biz/utils/ResPathUtils.h"

#include <cctype>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/biz/vocab/VocabFixture.h"

namespace {

using namespace biz;
using vocab_test::Path;
using vocab_test::VocabTest;
using vostra::IResPath;
using U = biz::TResPathUtils;

// Pairs a predicate with the name used for it in the expected sets and in failure messages. The
// name is the only link between the two tables, so it has to be spelled the same in both.
struct Shape {
  const char* Name;
  bool (*Test)(const IResPath&);
};

// The 27 predicates that the first test runs over every path. A new predicate gets no coverage
// there until it has a row here and its name stands in the set of each path it accepts.
const Shape kShapes[] = {
    {"ConfigFolder", U::IsConfigFolderPath},
    {"ConfigItem", U::IsConfigItemPath},
    {"ConfigItemOfIndustry", U::IsConfigItemOfIndustryPath},
    {"Industry", U::IsIndustryPath},
    {"RealAccountFolder", U::IsRealAccountFolderPath},
    {"RealAccount", U::IsRealAccountPath},
    {"RealPlatformFolder", U::IsRealPlatformFolderPath},
    {"RealPlatform", U::IsRealPlatformPath},
    {"PlatformNumberInfo", U::IsPlatformNumberInfoPath},
    {"AccountFolder", U::IsAccountFolderPath},
    {"Account", U::IsAccountPath},
    {"PlatformFolder", U::IsPlatformFolderPath},
    {"Platform", U::IsPlatformPath},
    {"PlatformOperationalData", U::IsPlatformOperationalDataPath},
    {"ProductFolder", U::IsProductFolderPath},
    {"ProductGroupFolder", U::IsProductGroupFolderPath},
    {"ProductGroup", U::IsProductGroupPath},
    {"Product", U::IsProductPath},
    {"CustomerFolder", U::IsCustomerFolderPath},
    {"CustomerGroup", U::IsCustomerGroupPath},
    {"Customer", U::IsCustomerPath},
    {"AssistantFolder", U::IsAssistantFolderPath},
    {"AssistantGroup", U::IsAssistantGroupPath},
    {"AssistantMessage", U::IsAssistantMessagePath},
    {"ProductRuleFolder", U::IsProductRuleFolderPath},
    {"ProductRule", U::IsProductRulePath},
    {"ProductPropertyRule", U::IsProductPropertyRulePath},
};

// Builds the common path prefixes, so that a test case spells out only the ids that matter to it.
// Each call makes a new path, which is why results are mostly compared with TResPath::Equal rather
// than with ==.
class ResPathUtilsTest : public VocabTest {
 protected:
  IResPath Config() const { return Path({{&ResType_ConfigFolder, "0"}}); }
  IResPath Account() const {
    return Path({{&ResType_AccountFolder, "0"}, {&ResType_Account, "1"}});
  }
  // Four ids in all: account folder, account, platform folder, platform. The id of the last one
  // can be chosen, because one built-in record is recognised by the id of its store.
  IResPath Store(const std::string& aId = "s1") const {
    return Account()->AppendIds({Id(ResType_PlatformFolder, "0"), Id(ResType_Platform, aId)});
  }
  IResPath Customers() const { return Account()->Append(Id(ResType_CustomerFolder, "0")); }
  IResPath Groups() const { return Store()->Append(Id(ResType_ProductGroupFolder, "0")); }
  static vostra::IResId Id(const vostra::Ref<vostra::IResType>& aType, const std::string& aId) {
    return vostra::MakeRef<vostra::TResId>(aType, aId);
  }
};

// Tests both directions at once: a predicate must accept the paths that name it and refuse all the
// others. An empty set means that no predicate may hold, as for null, for the root and for paths
// whose parent has the wrong type.
TEST_F(ResPathUtilsTest, EveryShapeHoldsForItsPathsOnly) {
  // The one path here that satisfies two predicates, since it is a config item and also the item
  // that holds industries. Its lower-case twin further down keeps only the general shape.
  const auto industryItem = Config()->Append(Id(ResType_ConfigItem, "Industry"));
  const auto rules = Path({{&ResType_ProductRuleFolder, "0"}});
  const auto realPlatforms = Path({{&ResType_RealPlatformFolder, "0"}});
  struct Case {
    const char* What;
    IResPath Path;
    // Names from kShapes whose predicate must return true. A mistyped name matches no row, so the
    // predicate that was meant is then expected to be false and the case fails.
    std::set<std::string> Holds;
  } cases[] = {
      {"nil", nullptr, {}},
      {"root", vostra::TResPath::Root(), {}},
      {"config folder", Config(), {"ConfigFolder"}},
      {"config item", Config()->Append(Id(ResType_ConfigItem, "Theme")), {"ConfigItem"}},
      {"industry item", industryItem, {"ConfigItem", "ConfigItemOfIndustry"}},
      {"lower-case industry item",
       Config()->Append(Id(ResType_ConfigItem, "industry")),
       {"ConfigItem"}},
      {"industry", industryItem->Append(Id(ResType_Industry, "a")), {"Industry"}},
      {"industry chain",
       industryItem->AppendIds({Id(ResType_Industry, "a"), Id(ResType_Industry, "b")}),
       {"Industry"}},
      {"industry under another item",
       Config()->AppendIds({Id(ResType_ConfigItem, "industry"), Id(ResType_Industry, "a")}),
       {}},
      {"industry without item", Config()->Append(Id(ResType_Industry, "a")), {}},
      {"real account folder", Path({{&ResType_RealAccountFolder, "0"}}), {"RealAccountFolder"}},
      {"real account",
       Path({{&ResType_RealAccountFolder, "0"}, {&ResType_RealAccount, "u1"}}),
       {"RealAccount"}},
      {"real platform folder", realPlatforms, {"RealPlatformFolder"}},
      {"real platform", realPlatforms->Append(Id(ResType_RealPlatform, "7")), {"RealPlatform"}},
      {"number info",
       realPlatforms->Append(Id(ResType_PlatformNumberInfo, "0")),
       {"PlatformNumberInfo"}},
      {"account folder", Path({{&ResType_AccountFolder, "0"}}), {"AccountFolder"}},
      {"account", Account(), {"Account"}},
      {"platform folder", Account()->Append(Id(ResType_PlatformFolder, "0")), {"PlatformFolder"}},
      {"store", Store(), {"Platform"}},
      {"store figures",
       Store()->Append(Id(ResType_PlatformOperationalData, "0")),
       {"PlatformOperationalData"}},
      {"product folder", Store()->Append(Id(ResType_ProductFolder, "0")), {"ProductFolder"}},
      {"group folder", Groups(), {"ProductGroupFolder"}},
      {"group", Groups()->Append(Id(ResType_ProductGroup, "g")), {"ProductGroup"}},
      {"product",
       Store()->AppendIds({Id(ResType_ProductFolder, "0"), Id(ResType_Product, "p")}),
       {"Product"}},
      {"product of a group (seven ids)",
       Groups()->AppendIds({Id(ResType_ProductGroup, "g"), Id(ResType_Product, "p")}),
       {"Product"}},
      {"product right under a store", Store()->Append(Id(ResType_Product, "p")), {}},
      {"customer folder", Customers(), {"CustomerFolder"}},
      {"customer group", Customers()->Append(Id(ResType_CustomerGroup, "g")), {"CustomerGroup"}},
      {"customer",
       Customers()->AppendIds({Id(ResType_CustomerGroup, "g"), Id(ResType_Customer, "c")}),
       {"Customer"}},
      {"customer without group", Customers()->Append(Id(ResType_Customer, "c")), {}},
      {"assistant folder",
       Account()->Append(Id(ResType_AssistantFolder, "0")),
       {"AssistantFolder"}},
      {"assistant group",
       Account()->AppendIds({Id(ResType_AssistantFolder, "0"), Id(ResType_AssistantGroup, "g")}),
       {"AssistantGroup"}},
      {"assistant message",
       Account()->AppendIds({Id(ResType_AssistantFolder, "0"), Id(ResType_AssistantGroup, "g"),
                             Id(ResType_AssistantMessage, "m")}),
       {"AssistantMessage"}},
      {"rule folder", rules, {"ProductRuleFolder"}},
      {"rule", rules->Append(Id(ResType_ProductRule, "r")), {"ProductRule"}},
      {"property rule",
       rules->AppendIds({Id(ResType_ProductRule, "r"), Id(ResType_ProductPropertyRule, "x")}),
       {"ProductPropertyRule"}},
      {"root folder below the root", Account()->Append(Id(ResType_ConfigFolder, "0")), {}},
      {"account under the wrong folder",
       Path({{&ResType_ConfigFolder, "0"}, {&ResType_Account, "1"}}),
       {}},
      {"store under the wrong folder",
       Account()->AppendIds({Id(ResType_CustomerFolder, "0"), Id(ResType_Platform, "s1")}),
       {}},
  };
  // Runs the full cross product, so adding a path tests it against all predicates and adding a
  // predicate tests it against all paths. The message gives both names, as the loop position alone
  // would not tell which pair failed.
  for (const auto& c : cases)
    for (const auto& shape : kShapes)
      EXPECT_EQ(shape.Test(c.Path), c.Holds.contains(shape.Name)) << c.What << ": " << shape.Name;
}

// A prefix is cut from the front of a longer path. The product path has six ids: its first two
// form the account path and its first four the store path. Where the wanted prefix is not there,
// the result is null.
TEST_F(ResPathUtilsTest, AccountAndStorePrefixes) {
  const auto product =
      Store()->AppendIds({Id(ResType_ProductFolder, "0"), Id(ResType_Product, "p")});
  EXPECT_TRUE(vostra::TResPath::Equal(U::AccountPath(product), Account()));
  EXPECT_TRUE(vostra::TResPath::Equal(U::PlatformPath(product), Store()));
  const auto store = Store();
  // Compared with == and not with TResPath::Equal, unlike the prefixes above: a path that already
  // ends at the store is expected back itself, not as an equal copy.
  EXPECT_EQ(U::PlatformPath(store), store) << "a store path is its own prefix";
  EXPECT_TRUE(vostra::TResPath::Equal(U::AccountPath(Customers()), Account()));
  // A customer path runs through the account but through no store, so one prefix exists and the
  // other is null.
  EXPECT_EQ(U::PlatformPath(Customers()), nullptr);

  const auto industry =
      Config()->AppendIds({Id(ResType_ConfigItem, "Industry"), Id(ResType_Industry, "a")});
  EXPECT_EQ(U::AccountPath(industry), nullptr) << "does not start with an account folder";
  // The folder alone is too short: the account prefix needs the account id behind it as well.
  EXPECT_EQ(U::AccountPath(Path({{&ResType_AccountFolder, "0"}})), nullptr);
  EXPECT_EQ(U::AccountPath(nullptr), nullptr);
  EXPECT_EQ(U::PlatformPath(nullptr), nullptr);
  EXPECT_FALSE(U::IsContainAccountPath(vostra::TResPath::Root()));
  EXPECT_TRUE(U::IsContainAccountPath(Account()));
  EXPECT_FALSE(U::IsContainPlatformPath(Account()));
  EXPECT_TRUE(U::IsContainPlatformPath(product));
}

// Each built-in record is known by its shape and its id together. The test therefore varies one at
// a time: the right id in the right shape, a changed id in the right shape, and the right id in a
// wrong shape.
TEST_F(ResPathUtilsTest, BuiltInRecordsCompareTheIdExactly) {
  const auto group = [&](const std::string& aId) {
    return Customers()->Append(Id(ResType_CustomerGroup, aId));
  };
  const auto productGroup = [&](const std::string& aId) {
    return Groups()->Append(Id(ResType_ProductGroup, aId));
  };
  const auto realPlatform = [&](const std::string& aId) {
    return Path({{&ResType_RealPlatformFolder, "0"}, {&ResType_RealPlatform, aId}});
  };
  const auto lower = [](std::string aId) {
    // The cast to unsigned char is needed because std::tolower has undefined behaviour for
    // negative values other than EOF, which a plain char can hold.
    for (auto& c : aId) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return aId;
  };
  // One row per built-in record. Make builds the path of the right shape around any id, so the
  // loop can feed it altered ids as well as the true one.
  struct Case {
    bool (*Test)(const IResPath&);
    const std::string& Id;
    std::function<IResPath(const std::string&)> Make;
  } cases[] = {
      {U::IsAllCustomerGroupPath, U::Biz_CustomerGroupId_All(), group},
      {U::IsNoneCustomerGroupPath, U::Biz_CustomerGroupId_None(), group},
      {U::IsHasDeployedProductGroupPath, U::Biz_ProductGroupId_HasDeployed(), productGroup},
      {U::IsToBeDeployedProductGroupPath, U::Biz_ProductGroupId_ToBeDeployed(), productGroup},
      {U::IsNoneProductGroupPath, U::Biz_ProductGroupId_None(), productGroup},
      {U::IsFenxiaoPlatformPath, U::Biz_PlatformId_Fenxiao(), realPlatform},
      {U::IsQuellinPlatformPath, U::Biz_PlatformId_Quellin(),
       [&](const std::string& aId) { return Store(aId); }},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(c.Test(c.Make(c.Id))) << c.Id;
    // An id without capital letters equals its lower-case form, and the refusal would then
    // contradict the check above. "9999" is skipped for this reason, while "DEFAULT_PLATFORM_001"
    // is tried as "default_platform_001".
    if (lower(c.Id) != c.Id) {
      EXPECT_FALSE(c.Test(c.Make(lower(c.Id)))) << c.Id << " in lower case";
    }
    EXPECT_FALSE(c.Test(c.Make(c.Id + " "))) << c.Id << " with a blank";
    // The id is right but sits on a config item, so a predicate that looked at the last id's text
    // alone would fail here.
    EXPECT_FALSE(c.Test(Config()->Append(Id(ResType_ConfigItem, c.Id)))) << "another shape";
    EXPECT_FALSE(c.Test(nullptr));
  }
  EXPECT_EQ(U::Biz_PlatformId_Quellin(), "DEFAULT_PLATFORM_001");
  EXPECT_EQ(U::Biz_PlatformId_Fenxiao(), "9999");
  EXPECT_EQ(U::Biz_ConfigItem_Industry(), "Industry");

  // This predicate is an exclusion: it is false for the two built-in groups and true for
  // everything else tried here, including a product path and null. Callers can't take true as
  // proof that the path is a customer group.
  EXPECT_FALSE(U::IsEnterCustomerGroupPath(group(U::Biz_CustomerGroupId_All())));
  EXPECT_FALSE(U::IsEnterCustomerGroupPath(group(U::Biz_CustomerGroupId_None())));
  EXPECT_TRUE(U::IsEnterCustomerGroupPath(group("own group")));
  EXPECT_TRUE(U::IsEnterCustomerGroupPath(
      Store()->AppendIds({Id(ResType_ProductFolder, "0"), Id(ResType_Product, "p")})))
      << "a product path";
  EXPECT_TRUE(U::IsEnterCustomerGroupPath(nullptr));
}

// An industry chain may be of any length, so its check has to loop. One call per id would need
// about 200,000 stack frames here and could exhaust the stack.
TEST_F(ResPathUtilsTest, ALongStoredIndustryChainIsNoDeepRecursion) {
  std::vector<vostra::IResId> ids{Id(ResType_ConfigFolder, "0"),
                                  Id(ResType_ConfigItem, "Industry")};
  const auto industry = Id(ResType_Industry, "a");
  // Inserts the same id handle over and over, which keeps the memory small; the path still has
  // 200,002 entries.
  ids.insert(ids.end(), 200'000, industry);
  auto chain = vostra::MakeRef<vostra::TResPath>(ids);
  EXPECT_TRUE(U::IsIndustryPath(chain));
  // Only the second id changes, so the long tail is the same but hangs under another config item.
  // The vector can be reused because the first path was made from it without std::move.
  ids[1] = Id(ResType_ConfigItem, "Other");
  EXPECT_FALSE(U::IsIndustryPath(vostra::MakeRef<vostra::TResPath>(std::move(ids))));
}

}  // namespace
