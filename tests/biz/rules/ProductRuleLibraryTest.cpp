/*
 * Tests the product rule library from its rows up to the lookups built on them: listing rules and
 * property rules, building typed rules, finding one property rule by path and searching a rule by
 * kind and class. The tests on RuleLibrary share the fixture's manager pointer and its typed
 * accessors, which throw when a property is missing or of another kind. The later tests create
 * their own BizRoot because they need a closed, altered or exchanged library. Where they install a
 * library file, that happens before Start. Rules are told apart by known differences, such as a
 * name length of 60 in R1 and 30 in R2.
 */
#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "biz/dal/DataManager.h"
#include "biz/rule/ListProductPropertyRuleOption.h"
#include "biz/rule/ProductRuleLibraryManager.h"
#include "tests/biz/platform/PlatformFixture.h"
#include "tests/support/TestEnv.h"

namespace {

using namespace platform_test;
using biz::TProductRule;
using biz::TProductRuleLibraryManager;
using orvane::test::BizRoot;
using orvane::test::FakeReply;
using vostra::TCurrency;
using vostra::TStringList;

// Paths have up to three levels: the folder "0", then a rule id, then a property id.
// PropertyPath("R1", "price") is thus folder 0, rule R1, property price.
IResPath RuleFolder() { return PathOf({{&biz::ResType_ProductRuleFolder, "0"}}); }
IResPath RulePath(const std::string& aId) {
  return RuleFolder()->Append(vostra::MakeRef<vostra::TResId>(biz::ResType_ProductRule, aId));
}
IResPath PropertyPath(const std::string& aRule, const std::string& aProperty) {
  return RulePath(aRule)->Append(
      vostra::MakeRef<vostra::TResId>(biz::ResType_ProductPropertyRule, aProperty));
}

// The property ids of a rule in rule order, each followed by ";".
std::string IdsOf(const TProductRule& aRule) {
  std::string ids;
  for (int i = 0; i < aRule.Count(); ++i)
    ids += aRule.GetPropertyRule(i)->OProductPropertyRule()->Id + ";";
  return ids;
}

// Turns a nil path into text, so that a failed search can stand in the expectation tables and
// shows up readably in a mismatch.
std::string LastIdOf(const IResPath& aPath) { return aPath ? aPath->Last()->Id() : "(nil)"; }

class RuleLibrary : public FakeServerTest {
 protected:
  // Fetched while the fixture is constructed, after the base part, so the managers must already be
  // up by then.
  TProductRuleLibraryManager* FRules = biz::BizProductRuleLibraryManager();

  // The reference points into an object the rule holds; the local Ref ends with the call. Keep the
  // rule alive while the reference is in use. A missing id throws, which ends the test instead of
  // following a nil pointer.
  biz::TProductPropertyRule& Property(const TProductRule& aRule, const std::string& aId) {
    auto found = aRule.RuleOf(aId);
    if (!found) throw std::runtime_error("no property rule " + aId);
    return *found->OProductPropertyRule();
  }
  template <class T>
  T& PropertyAs(const TProductRule& aRule, const std::string& aId) {
    // The checked cast keeps a property rule of the wrong kind from being read as T.
    auto* typed = dynamic_cast<T*>(&Property(aRule, aId));
    if (!typed) throw std::runtime_error("property rule " + aId + " of another kind");
    return *typed;
  }
};

TEST_F(RuleLibrary, RulesAreListedByCreationAndPropertyRulesInRuleOrder) {
  EXPECT_EQ(FRules->FolderPath()->Count(), 1);
  // R2 and R3 come before R1, so the order cannot be that of the ids.
  EXPECT_EQ(Listed(RuleFolder(), biz::ResType_ProductRule), "R2;R3;R1;R4;R5;R6;R7;R8;");
  EXPECT_EQ(Listed(RulePath("R2"), biz::ResType_ProductPropertyRule),
            "productId;productName;price;images;createDate;");

  Ref<vostra::IError> error;
  // The option with true narrows the listing to the editable rows. Of R1's 22 property rules 13
  // remain; productId, the two dates and groupName are among those left out. Their relative order
  // stays that of the rule.
  auto editable = biz::BizResourceManager()->List(
      RulePath("R1"), biz::ResType_ProductPropertyRule,
      vostra::MakeRef<biz::TListProductPropertyRuleOption>(true), &error);
  ASSERT_TRUE(editable) << CodeOf(error);
  std::string ids;
  for (int i = 0; i < editable->Count(); ++i) {
    editable->Move(i);
    ids += editable->Current()->Last()->Id() + ";";
  }
  EXPECT_EQ(ids,
            "productName;model;price;stock;images;mainImage;colors;unit;category;subCategory;"
            "manual;description;industry;");
  // Tests only that the text starts with "error": rfind from position 0 can match nowhere else.
  // The code after it is left open.
  EXPECT_EQ(Listed(RulePath("R9"), biz::ResType_ProductPropertyRule).rfind("error", 0), 0u);
}

TEST_F(RuleLibrary, RuleIsBuiltFromItsRows) {
  auto built = FRules->GetRule(RulePath("R1"));
  ASSERT_TRUE(built);
  const TProductRule& rule = *built->OProductRule();
  EXPECT_EQ(rule.Code, "1");
  EXPECT_EQ(rule.Name, "Marbleway electronics");
  EXPECT_EQ(rule.ClassIds, (TStringList{"Phone", "Tablet"}));
  EXPECT_EQ(IdsOf(rule),
            "productId;productName;model;price;stock;images;mainImage;createDate;uploadDate;"
            "colors;unit;category;subCategory;manual;description;industry;groupName;"
            "productState;platforms;fenxiaoPlatforms;classId;originUrl;");
  // The ten roles.
  EXPECT_TRUE(rule.NameRule() && rule.CreateDateRule() && rule.UploadDateRule() &&
              rule.StateRule() && rule.OrginUrlRule() && rule.ImageRule() && rule.GroupNameRule() &&
              rule.PlatformsRule() && rule.FenxiaoPlatformsRule() && rule.ClassIdRule());

  // Kinds and styles from texts in any letter case; an unknown type text is a string.
  struct Kind {
    const char* Id;
    biz::TProductPropertyRuleType Type;
    biz::TProductPropertyRuleStyle Style;
  };
  // Type and style are independent of each other: mainImage has the string type but the image
  // style, and subCategory is a string with a combo style. Both are therefore checked for each
  // row.
  const Kind kinds[] = {
      {"productName", biz::pprtString, biz::pprsNormal},
      {"model", biz::pprtString, biz::pprsProductModel},
      {"price", biz::pprtCurrency, biz::pprsNormal},
      {"stock", biz::pprtCurrency, biz::pprsNormal},
      {"images", biz::pprtImageList, biz::pprsNormal},
      {"mainImage", biz::pprtString, biz::pprsImage},
      {"createDate", biz::pprtDateTime, biz::pprsNormal},
      {"uploadDate", biz::pprtDateTime, biz::pprsNormal},
      {"colors", biz::pprtList, biz::pprsNormal},
      {"unit", biz::pprtComboList, biz::pprsNormal},
      {"category", biz::pprtComboList, biz::pprsNormal},
      {"subCategory", biz::pprtString, biz::pprsComboListComplex},
      {"manual", biz::pprtString, biz::pprsFile},
      {"description", biz::pprtString, biz::pprsNormal},
      {"industry", biz::pprtString, biz::pprsProductIndustry},
      {"groupName", biz::pprtString, biz::pprsProductGroup},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.Id);
    EXPECT_EQ(Property(rule, k.Id).Type(), k.Type);
    EXPECT_EQ(Property(rule, k.Id).Style, k.Style);
  }

  const auto& name = PropertyAs<biz::TProductStringPropertyRule>(rule, "productName");
  EXPECT_EQ(name.Length, 60);
  EXPECT_TRUE(name.MustInput);
  EXPECT_TRUE(name.VerifyNeed);
  EXPECT_TRUE(name.EditNeed);
  EXPECT_EQ(name.Caption, "商品名称");
  EXPECT_EQ(name.Hint, "The name buyers see");
  EXPECT_EQ(name.InputHint, "Up to 60 characters");
  EXPECT_EQ(PropertyAs<biz::TProductStringPropertyRule>(rule, "model").Regex(), "^[A-Z0-9-]*$");
  EXPECT_EQ(PropertyAs<biz::TProductStringPropertyRule>(rule, "description").LineNum(), 6);
  EXPECT_EQ(PropertyAs<biz::TProductStringPropertyRule>(rule, "manual").Length, 1048576);
  const auto& sub = PropertyAs<biz::TProductStringPropertyRule>(rule, "subCategory");
  // Holds the id of another property rule of the same rule, here the category on which the sub
  // category depends.
  EXPECT_EQ(sub.AssociationRuleId, "category");
  EXPECT_TRUE(sub.MustInput);
  EXPECT_FALSE(Property(rule, "productId").EditNeed);
  EXPECT_FALSE(Property(rule, "productId").VerifyNeed);

  const auto& price = PropertyAs<biz::TProductCurrencyPropertyRule>(rule, "price");
  EXPECT_EQ(price.Decimal(), 2);
  EXPECT_EQ(price.Min.Raw, 100);
  EXPECT_EQ(price.Max.Raw, 999'999'900);
  EXPECT_TRUE(price.MustInput);
  const auto& stock = PropertyAs<biz::TProductCurrencyPropertyRule>(rule, "stock");
  EXPECT_EQ(stock.Decimal(), 0);
  // The limit goes through FromDouble so that the expected value has the scale of Raw without the
  // test spelling it out.
  EXPECT_EQ(stock.Max.Raw, TCurrency::FromDouble(100000).Raw);
  EXPECT_FALSE(stock.MustInput);

  // MinNum 1.9 allows one picture.
  const auto& images = PropertyAs<biz::TProductImageListPropertyRule>(rule, "images");
  // The fraction is cut, not rounded; rounding would turn 1.9 into 2.
  EXPECT_EQ(images.Min, 1);
  EXPECT_EQ(images.Max, 5);

  // Lines end with CR LF (a last one adds nothing), LF or CR.
  const auto& unit = PropertyAs<biz::TProductComboListPropertyRule>(rule, "unit");
  EXPECT_TRUE(unit.CanEdit);
  // Values and captions belong together by position: "pcs" goes with "Pieces", "box" with "Boxes".
  // A blank entry from a line ending would shift the pairs, so CR LF has to count as one ending.
  EXPECT_EQ(unit.Lists, (TStringList{"pcs", "set", "box"}));
  EXPECT_EQ(unit.CaptionLists, (TStringList{"Pieces", "Sets", "Boxes"}));
  const auto& category = PropertyAs<biz::TProductComboListPropertyRule>(rule, "category");
  EXPECT_FALSE(category.CanEdit);
  EXPECT_EQ(category.Lists, (TStringList{"ELEC", "HOME"}));
  EXPECT_EQ(category.CaptionLists, (TStringList{"Electronics", "Home"}));

  auto home = FRules->GetRule(RulePath("R2"));
  ASSERT_TRUE(home);
  EXPECT_EQ(home->OProductRule()->ClassIds, (TStringList{"Home", "Garden"}));
  // A role without a matching row gives nil, so callers must test it before use; R1 has all ten,
  // R2 lacks the state.
  EXPECT_FALSE(home->OProductRule()->StateRule());

  // Every call builds a rule of its own.
  auto again = FRules->GetRule(RulePath("R1"));
  ASSERT_TRUE(again);
  // Comparing addresses is meaningful because built is still held, so its memory cannot have been
  // reused for the second rule.
  EXPECT_NE(again.get(), built.get());

  // Nil is the answer for an unknown id and also for paths that end above or below a rule.
  EXPECT_FALSE(FRules->GetRule(RulePath("R9")));
  EXPECT_FALSE(FRules->GetRule(RuleFolder()));
  EXPECT_FALSE(FRules->GetRule(PropertyPath("R1", "price")));
}

// What the product editor shows for the product library, for the classes of
// the distribution platform and for the third store kind.
TEST_F(RuleLibrary, LibraryDistributionAndStoreRulesShowTheirEditableRows) {
  // A failed listing gives an empty text, so it shows as a mismatch in the comparison and not as a
  // crash.
  auto editable = [](const std::string& aRule) {
    Ref<vostra::IError> error;
    auto rows = biz::BizResourceManager()->List(
        RulePath(aRule), biz::ResType_ProductPropertyRule,
        vostra::MakeRef<biz::TListProductPropertyRuleOption>(true), &error);
    std::string ids;
    for (int i = 0; rows && i < rows->Count(); ++i) {
      rows->Move(i);
      ids += rows->Current()->Last()->Id() + ";";
    }
    return ids;
  };
  EXPECT_EQ(editable("R4"),
            "productName;model;price;fobPrice;stock;images;mainImage;unit;category;subCategory;"
            "manual;description;industry;groupName;");
  EXPECT_EQ(editable("R5"), "productName;price;images;classId;");
  EXPECT_EQ(editable("R6"), "productName;price;images;classId;");
  EXPECT_EQ(editable("R7"), "productName;price;moq;images;classId;");
  EXPECT_EQ(editable("R8"), "productName;price;images;");

  auto library = FRules->GetRule(RulePath("R4"));
  ASSERT_TRUE(library);
  const TProductRule& rule = *library->OProductRule();
  EXPECT_EQ(rule.Code, "DEFAULT_PLATFORM_001");
  EXPECT_TRUE(rule.NameRule() && rule.CreateDateRule() && rule.UploadDateRule() &&
              rule.StateRule() && rule.OrginUrlRule() && rule.ImageRule() && rule.GroupNameRule() &&
              rule.PlatformsRule() && rule.FenxiaoPlatformsRule() && rule.ClassIdRule());
  EXPECT_FALSE(rule.RuleOf("colors"));
  // An associated rule need not be editable itself. Both industryParent and currency exist in R4
  // but are missing from its editable rows above.
  EXPECT_EQ(Property(rule, "industry").AssociationRuleId, "industryParent");
  EXPECT_FALSE(Property(rule, "industryParent").EditNeed);
  const auto& fob = PropertyAs<biz::TProductCurrencyPropertyRule>(rule, "fobPrice");
  EXPECT_EQ(fob.Style, biz::pprsComboListComplex);
  EXPECT_EQ(fob.AssociationRuleId, "currency");
  EXPECT_FALSE(fob.MustInput);
  EXPECT_EQ(PropertyAs<biz::TProductComboListPropertyRule>(rule, "currency").Lists,
            (TStringList{"USD", "CNY", "EUR"}));

  // R5, R6 and R7 each serve a different class, yet all three offer the same class values. The
  // class role comes back under a more general interface, so it is cast before its list can be
  // read.
  for (const char* id : {"R5", "R6", "R7"}) {
    SCOPED_TRACE(id);
    auto built = FRules->GetRule(RulePath(id));
    ASSERT_TRUE(built);
    auto classes =
        vostra::RefCast<biz::IProductComboListPropertyRule>(built->OProductRule()->ClassIdRule());
    ASSERT_TRUE(classes);
    EXPECT_EQ(classes->OProductComboListPropertyRule()->Lists, (TStringList{"0", "1"}));
  }

  // The third kind's goods show their state and when they leave the shelf.
  auto store = FRules->GetRule(RulePath("R8"));
  ASSERT_TRUE(store);
  const TProductRule& kind3 = *store->OProductRule();
  EXPECT_EQ(kind3.Code, "3");
  EXPECT_TRUE(kind3.NameRule() && kind3.CreateDateRule() && kind3.UploadDateRule() &&
              kind3.StateRule() && kind3.OrginUrlRule() && kind3.ImageRule() &&
              kind3.GroupNameRule() && kind3.PlatformsRule() && kind3.FenxiaoPlatformsRule() &&
              kind3.ClassIdRule());
  EXPECT_EQ(Property(kind3, "downShelfTime").Type(), biz::pprtDateTime);
}

TEST_F(RuleLibrary, PropertyRuleComesFromTheRuleItBelongsTo) {
  // The decimals reveal the origin: price has 2 in R1 and 0 in R2. The cast to a reference throws
  // std::bad_cast if the property is of another kind.
  auto price = FRules->GetPropertyRule(PropertyPath("R1", "price"));
  ASSERT_TRUE(price);
  EXPECT_EQ(
      dynamic_cast<biz::TProductCurrencyPropertyRule&>(*price->OProductPropertyRule()).Decimal(),
      2);
  // GetRule of another rule forgets the memo; the next look builds R1 again.
  ASSERT_TRUE(FRules->GetRule(RulePath("R2")));
  // Must give R1's value again although R2 was built in between; a stale memo would answer with 0
  // decimals.
  auto again = FRules->GetPropertyRule(PropertyPath("R1", "price"));
  ASSERT_TRUE(again);
  EXPECT_EQ(
      dynamic_cast<biz::TProductCurrencyPropertyRule&>(*again->OProductPropertyRule()).Decimal(),
      2);
  // A property of another rule of the same id is that rule's.
  auto other = FRules->GetPropertyRule(PropertyPath("R2", "price"));
  ASSERT_TRUE(other);
  EXPECT_EQ(
      dynamic_cast<biz::TProductCurrencyPropertyRule&>(*other->OProductPropertyRule()).Decimal(),
      0);
  // From the memo: the same object while no other rule was built.
  EXPECT_EQ(FRules->GetPropertyRule(PropertyPath("R2", "price")).get(), other.get());

  // A property the rule lacks, an unknown rule and a path that ends at the rule all give nil.
  EXPECT_FALSE(FRules->GetPropertyRule(PropertyPath("R2", "model")));
  EXPECT_FALSE(FRules->GetPropertyRule(PropertyPath("R9", "price")));
  EXPECT_FALSE(FRules->GetPropertyRule(RulePath("R1")));
}

TEST_F(RuleLibrary, SearchFindsTheRuleOfAKindForAClass) {
  constexpr const char* kInfo = "/platform!getPlatformInfo.action";
  // Registered before PreloadPlatform asks for it. The type "1" in the reply is what later makes
  // the store S1 find the rules of kind 1.
  FServer.On(kInfo, FakeReply::Json(R"({"result": true, "platformInfo": {"platformName": "Shop",
                                        "type": "1"}})"));
  struct Case {
    IResPath Path;
    const char* ClassId;
    const char* Expected;
  };
  const IResPath store = StorePath("S1");
  // Class names match in any letter case, so "PHONE" finds R1 through its class Phone. Without a
  // class the first rule by creation wins, which is R2 for kind 1. A class that no rule serves
  // gives nil and does not fall back to that first rule: "Toys" finds nothing.
  const Case before[] = {
      {KindPath("1"), "", "R2"},  // the kind's first by creation
      {KindPath("1"), "PHONE", "R1"},
      {KindPath("1"), "tablet", "R1"},
      {KindPath("1"), "garden", "R2"},
      {KindPath("1"), "Toys", "(nil)"},
      {KindPath("2"), "", "R3"},
      {KindPath("2"), "Phone", "(nil)"},  // its only rule serves no class
      {KindPath("9"), "", "(nil)"},
      // The product library's one rule, and the distribution platform's: the
      // first serves "!!!!", the others a class each.
      {KindPath("DEFAULT_PLATFORM_001"), "", "R4"},
      {KindPath("9999"), "", "R5"},
      {KindPath("9999"), "!!!!", "R5"},
      {KindPath("9999"), "0", "R6"},
      {KindPath("9999"), "1", "R7"},
      {KindPath("9999"), "7", "(nil)"},
      {KindPath("3"), "", "R8"},  // a kind without a name or icon of its own
      {RuleFolder(), "", "(nil)"},
      {store, "Phone", "(nil)"},  // the store is not loaded yet
  };
  for (const Case& c : before) {
    SCOPED_TRACE(c.Path->ToString() + " " + c.ClassId);
    EXPECT_EQ(LastIdOf(FRules->SearchRulePath(c.Path, c.ClassId)), c.Expected);
  }
  // Until this call the search cannot tell the store's kind and gives nil. Afterwards the same
  // store path behaves like KindPath("1"), so "phone" leads to R1 and no class to R2.
  ASSERT_TRUE(biz::BizPlatformManager()->PreloadPlatform(store));
  EXPECT_EQ(LastIdOf(FRules->SearchRulePath(store, "phone")), "R1");
  EXPECT_EQ(LastIdOf(FRules->SearchRulePath(store, "")), "R2");
}

TEST_F(RuleLibrary, FourThreadsShareTheLibraryAndTheMemo) {
  std::vector<std::thread> threads;
  // Failures are counted and not asserted in the threads, since a fatal assertion there would
  // leave only the lambda, not the test.
  std::atomic<int> wrong{0};
  for (int t = 0; t < 4; ++t) {
    // The thread number is captured by value because the loop changes it while the threads run.
    // The rest is captured by reference and stays valid since the threads are joined before the
    // test ends.
    threads.emplace_back([&, t] {
      // Odd threads use R1 and even ones R2, so they keep pushing each other's rule out of the
      // memo.
      const std::string mine = t % 2 ? "R1" : "R2";
      for (int i = 0; i < 40; ++i) {
        auto rule = FRules->GetRule(RulePath(mine));
        if (!rule || rule->OProductRule()->Code != "1") ++wrong;
        auto property = FRules->GetPropertyRule(PropertyPath(mine, "productName"));
        // Both rules have code "1", so the name length is what shows a property taken from the
        // wrong rule.
        const int length = mine == "R1" ? 60 : 30;
        auto* name =
            property
                ? dynamic_cast<biz::TProductStringPropertyRule*>(property->OProductPropertyRule())
                : nullptr;
        if (!name || name->Length != length) ++wrong;
        // With "phone" kind 1 leads to R1, with "HOME" to R2, so each thread expects its own rule
        // back.
        if (LastIdOf(FRules->SearchRulePath(KindPath("1"), t % 2 ? "phone" : "HOME")) != mine)
          ++wrong;
      }
    });
  }
  // All threads must have finished before the count is read.
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

// No library is installed for this root. The listing is empty text and not an "error" text, unlike
// the property listing of the unknown rule R9 in an open library.
TEST(RuleLibraryClosed, AClosedLibraryGivesNothingWithoutAnError) {
  BizRoot root;
  auto* rules = biz::BizProductRuleLibraryManager();
  EXPECT_EQ(Listed(RuleFolder(), biz::ResType_ProductRule), "");
  EXPECT_FALSE(rules->GetRule(RulePath("R1")));
  EXPECT_FALSE(rules->GetPropertyRule(PropertyPath("R1", "price")));
  EXPECT_FALSE(rules->SearchRulePath(KindPath("1"), ""));
}

TEST(RuleLibraryRows, ARuleWithAMissingPropertyRowIsNil) {
  orvane::test::TempDir scratch;
  const auto library = scratch / "AppProfilesLibrary.Prof";
  // Works on a copy in a scratch directory, so the built library stays unchanged for the other
  // tests.
  std::filesystem::copy_file(BuiltLibrary(), library);
  {
    // A property row of R2 that cannot be read back by its id.
    SQLite::Database db(library.string(), SQLite::OPEN_READWRITE);
    // The row names R2 as its rule, so it is found among that rule's properties, but its NULL id
    // matches no lookup by id.
    db.exec(
        "insert into [PropertyRule] ([Id], [Order], [Iid], [RuleId], [Type]) "
        "values (NULL, 9, 'weight', 'R2', 'String')");
  }
  // The false holds back the start, so that the changed library is in place before Start runs.
  BizRoot root(std::nullopt, false);
  InstallLibrary(root, library);
  root.Start();
  auto* rules = biz::BizProductRuleLibraryManager();
  // One unreadable row makes the whole rule nil; it is not handed out with a property missing.
  EXPECT_FALSE(rules->GetRule(RulePath("R2")));
  // The price row itself is intact, but a property is taken from its built rule, so it fails along
  // with R2. R1 is not affected.
  EXPECT_FALSE(rules->GetPropertyRule(PropertyPath("R2", "price")));
  EXPECT_TRUE(rules->GetRule(RulePath("R1")));
}

// The class search and the property look-ups keep what they read of the
// library (it is only read while the program runs); another library opened
// in its place must be read anew.
TEST(RuleLibraryRows, AReplacedLibraryIsReadAnew) {
  orvane::test::TempDir scratch;
  const auto changed = scratch / "Changed.Prof";
  std::filesystem::copy_file(BuiltLibrary(), changed);
  {
    SQLite::Database db(changed.string(), SQLite::OPEN_READWRITE);
    // The two changes cover the two things that are kept: the classes used by the search and the
    // property rules used by the look-ups. A row id in PropertyRule joins rule and property, as in
    // R1.productName.
    db.exec("update [ProductRule] set [ClassIds] = 'Toys' where [Id] = 'R1'");
    db.exec("update [PropertyRule] set [Length] = 99 where [Id] = 'R1.productName'");
  }
  BizRoot root(std::nullopt, false);
  InstallLibrary(root);
  root.Start();
  auto* rules = biz::BizProductRuleLibraryManager();
  // Gives -1 for a missing rule or one of another kind, which no expected length equals.
  auto nameLength = [&] {
    auto rule = rules->GetPropertyRule(PropertyPath("R1", "productName"));
    auto* text = rule ? dynamic_cast<biz::TProductStringPropertyRule*>(rule->OProductPropertyRule())
                      : nullptr;
    return text ? text->Length : -1;
  };
  // These calls come first so that the answers of the original library are already kept when it is
  // exchanged.
  EXPECT_EQ(LastIdOf(rules->SearchRulePath(KindPath("1"), "phone")), "R1");
  EXPECT_EQ(LastIdOf(rules->SearchRulePath(KindPath("1"), "toys")), "(nil)");
  EXPECT_EQ(nameLength(), 60);

  biz::TAppProfilesLibrary& library = *biz::TDataManager::Instance()->AppProfilesLibrary();
  // Opened over the first library without closing it, so the exchange itself has to make the kept
  // data invalid.
  ASSERT_TRUE(library.OpenLibrary(changed.string(), true));
  // R1 now serves only Toys, and R2 serves Home and Garden, so nothing of kind 1 matches "phone"
  // any more.
  EXPECT_EQ(LastIdOf(rules->SearchRulePath(KindPath("1"), "phone")), "(nil)");
  EXPECT_EQ(LastIdOf(rules->SearchRulePath(KindPath("1"), "toys")), "R1");
  EXPECT_EQ(nameLength(), 99);

  // Once the library is closed, the kept data must not answer either: the search gives nil and the
  // length is -1.
  library.CloseLibrary();
  EXPECT_FALSE(rules->SearchRulePath(KindPath("1"), "toys"));
  EXPECT_EQ(nameLength(), -1);
  // Back to the first file: the values must be 60 and R1 for "phone" again, not those kept from
  // the changed copy.
  ASSERT_TRUE(library.OpenLibrary(BuiltLibrary().string(), true));
  EXPECT_EQ(LastIdOf(rules->SearchRulePath(KindPath("1"), "phone")), "R1");
  EXPECT_EQ(nameLength(), 60);
}

}  // namespace
