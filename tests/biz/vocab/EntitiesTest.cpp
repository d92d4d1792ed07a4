/*
 * Runs the business entities through one table to show that creation, Reset and Copy work alike,
 * then pins what is special to single classes: titles, the product's cached title and ordered
 * values, copying from a JSON reply, the masked password and reference counts. EntityOf finds out
 * at compile time which operations a class offers and wraps them as functions on TArcObject. Fill
 * then writes the properties through the runtime class information and State reads them back as
 * text, so whole objects can be compared without naming a property. A new property is thus covered
 * as soon as the class information lists it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "biz/account/Account.h"
#include "biz/account/RealAccount.h"
#include "biz/assistant/AccountProductStateInfo.h"
#include "biz/assistant/AssistantGroup.h"
#include "biz/assistant/AssistantMessage.h"
#include "biz/assistant/CustomsCodeConfig.h"
#include "biz/assistant/CustomsCodeInfo.h"
#include "biz/assistant/CustomsProductClassInfo.h"
#include "biz/config/CommonUrls.h"
#include "biz/config/Industry.h"
#include "biz/customer/Customer.h"
#include "biz/customer/CustomerGroup.h"
#include "biz/platform/Platform.h"
#include "biz/platform/PlatformOperationalData.h"
#include "biz/platform/PlatformPeport.h"
#include "biz/product/Product.h"
#include "biz/product/ProductGroup.h"
#include "biz/realplatform/RealPlatformNumberInfo.h"
#include "framework/arc/Arc.h"
#include "framework/core/Json.h"
#include "framework/manager/DetailPrintable.h"
#include "framework/rtti/FieldText.h"
#include "framework/server/JsonObj.h"
#include "tests/support/Raised.h"

namespace {

using namespace biz;
using vostra::MakeRef;
using vostra::Ref;
using vostra::TArcObject;

// A customer group never passes for a product group, nor the other way.
static_assert(!std::is_convertible_v<TCustomerGroup*, IProductGroup*>);
// The counted references must refuse the conversion as well, since Ref has conversions of its own
// that could open a way around the raw pointers.
static_assert(!std::is_convertible_v<Ref<ICustomerGroup>, Ref<IProductGroup>>);
static_assert(!std::is_convertible_v<TProductGroup*, ICustomerGroup*>);

// What the table knows of one entity class.
struct Entity {
  std::string Name;
  // Gives a new object on each call, which lets the test hold an untouched one beside the one it
  // fills.
  std::function<Ref<TArcObject>()> Make;
  std::function<void(TArcObject&)> Reset;            // empty: the class has none
  std::function<Ref<TArcObject>(TArcObject&)> Copy;  // empty: the class has none
  std::function<void(TArcObject&, int)> FillOwned;   // the owned dictionary, if any
};

// Builds the table row for T. Only Reset is looked for, and a class that has it is taken to have
// Copy too; a class with Reset alone would not compile here.
template <class T>
Entity EntityOf(const char* aName) {
  Entity e{aName, [] { return Ref<TArcObject>(MakeRef<T>()); }, {}, {}, {}};
  if constexpr (requires(T& t) { t.Reset(); }) {
    // The cast is to a reference, so an object of another class raises std::bad_cast instead of
    // being treated as a T.
    e.Reset = [](TArcObject& aObj) { dynamic_cast<T&>(aObj).Reset(); };
    // ObjectOf leads from what Copy returns back to the common base, the form in which State can
    // read it.
    e.Copy = [](TArcObject& aObj) { return vostra::ObjectOf(dynamic_cast<T&>(aObj).Copy()); };
  }
  if constexpr (std::is_same_v<T, TProduct>)
    e.FillOwned = [](TArcObject& aObj, int aSeed) {
      // The seed is part of the key, so a second fill adds an entry rather than replacing one:
      // seed 1 adds k1, seed 2 puts k2 beside it.
      dynamic_cast<TProduct&>(aObj).Propertys.AddOrSetValue("k" + std::to_string(aSeed), "v");
    };
  if constexpr (std::is_same_v<T, TAssistantMessage>)
    e.FillOwned = [](TArcObject& aObj, int aSeed) {
      dynamic_cast<TAssistantMessage&>(aObj).Params.AddOrSetValue("p" + std::to_string(aSeed), "v");
    };
  return e;
}

// Built once, on the first call. The names are written out because the test compares them with the
// names in the class information. An entity that is not listed here is not covered by
// CreateResetAndCopy.
const std::vector<Entity>& Entities() {
  static const std::vector<Entity> entities = {
      EntityOf<TAccount>("TAccount"),
      EntityOf<TRealAccount>("TRealAccount"),
      EntityOf<TPlatform>("TPlatform"),
      EntityOf<TPlatformPeport>("TPlatformPeport"),
      EntityOf<TPlatformOperationalData>("TPlatformOperationalData"),
      EntityOf<TRealPlatformNumberInfo>("TRealPlatformNumberInfo"),
      EntityOf<TProduct>("TProduct"),
      EntityOf<TProductGroup>("TProductGroup"),
      EntityOf<TCustomer>("TCustomer"),
      EntityOf<TCustomerGroup>("TCustomerGroup"),
      EntityOf<TAssistantMessage>("TAssistantMessage"),
      EntityOf<TAssistantGroup>("TAssistantGroup"),
      EntityOf<TCustomsCodeConfig>("TCustomsCodeConfig"),
      EntityOf<TCustomsCodeInfo>("TCustomsCodeInfo"),
      EntityOf<TCustomsProductClassInfo>("TCustomsProductClassInfo"),
      EntityOf<TAccountProductStateInfo>("TAccountProductStateInfo"),
      EntityOf<TIndustry>("TIndustry"),
      EntityOf<TCommonUrls>("TCommonUrls"),
  };
  return entities;
}

// Dereferences without a check, so the class information must exist; CreateResetAndCopy asserts
// that on its first object before it calls State.
const vostra::TClassInfo& ClassOf(TArcObject& aObj) { return *aObj.ClassInfo(); }

// Every property as text, in declaration order.
std::vector<std::string> State(TArcObject& aObj) {
  // Name and value are joined so that a failed comparison shows which property differs.
  std::vector<std::string> state;
  for (const auto& field : ClassOf(aObj).Fields)
    state.push_back(field.Name + "=" + vostra::FieldValueText(field.Get(aObj.ToValue().Obj())));
  return state;
}

// Gives every writable property (and the owned dictionary) a value of its
// own, different for each seed.
void Fill(const Entity& aEntity, TArcObject& aObj, int aSeed) {
  // Obj() gives a pointer to const while the setters need a mutable one. The objects come from
  // MakeRef as non-const, so writing through the cast pointer is allowed.
  void* obj = const_cast<void*>(aObj.ToValue().Obj());
  int n = 0;
  for (const auto& field : ClassOf(aObj).Fields) {
    // Counted before the skip, so a read-only property uses up a number too and the value depends
    // on the place in the class alone.
    ++n;
    if (!field.Set) continue;
    switch (field.Kind) {
      // The third property gets 103 with seed 1 and 203 with seed 2, so two swapped properties
      // show up as well as a stale value.
      case vostra::TFieldKind::Integer: field.Set(obj, 100 * aSeed + n); break;
      // Only two values exist, so odd seeds give true and even seeds false; seeds 1 and 2, which
      // the test uses, still differ.
      case vostra::TFieldKind::Boolean: field.Set(obj, aSeed % 2 == 1); break;
      case vostra::TFieldKind::String:
        field.Set(obj, "值" + std::to_string(aSeed) + "-" + std::to_string(n));
        break;
      case vostra::TFieldKind::DateTime: field.Set(obj, vostra::TDateTime{aSeed * 1000 + n}); break;
      // FAIL returns from Fill only. The calling test goes on with a partly filled object, but the
      // failure is recorded with the property that needs a new case here.
      default: FAIL() << aEntity.Name << "." << field.Name << " has a kind the test cannot fill";
    }
  }
  if (aEntity.FillOwned) aEntity.FillOwned(aObj, aSeed);
}

TEST(EntitiesTest, CreateResetAndCopy) {
  for (const auto& e : Entities()) {
    SCOPED_TRACE(e.Name);
    auto fresh = e.Make();
    ASSERT_NE(fresh->ClassInfo(), nullptr);
    EXPECT_EQ(fresh->ClassInfo()->Name, e.Name);
    // Taken from an object nothing has touched, as the measure for Reset at the end.
    const auto created = State(*fresh);
    auto obj = e.Make();
    Fill(e, *obj, 1);
    const auto filled = State(*obj);
    EXPECT_NE(filled, created) << "every entity has properties to fill";
    // EntityOf sets Reset and Copy together, so an empty Reset means an empty Copy, and calling an
    // empty std::function would throw.
    if (!e.Reset) continue;

    auto copy = e.Copy(*obj);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), obj.get());
    EXPECT_EQ(State(*copy), filled);
    // Changes the original after the copy was made. A copy that still pointed into the original
    // would no longer show the text of seed 1. It also leaves values in the original for Reset to
    // undo.
    Fill(e, *obj, 2);
    EXPECT_EQ(State(*copy), filled) << "the copy owns its values, dictionaries included";
    e.Reset(*obj);
    EXPECT_EQ(State(*obj), created) << "Reset returns to the state after Create";
  }
}

// The table test compares Reset with creation only and would pass if both gave the wrong value, so
// the actual defaults are pinned here.
TEST(EntitiesTest, ResetStateIsEmptyExceptTheCustomersLanguage) {
  auto customer = MakeRef<TCustomer>();
  EXPECT_EQ(customer->Lang, 9997);
  // Moves away from the default first; otherwise a Reset that did nothing would pass.
  customer->Lang = 1;
  customer->Reset();
  EXPECT_EQ(customer->Lang, 9997);
  EXPECT_EQ(MakeRef<TRealAccount>()->AccountNameType, TRealAccount::antMobile);
  EXPECT_EQ(MakeRef<TRealAccount>()->CreateTime, vostra::TDateTime{});
}

TEST(EntitiesTest, Titles) {
  auto account = MakeRef<TAccount>();
  account->Name = "张三";
  auto realAccount = MakeRef<TRealAccount>();
  realAccount->Profile_Nickname = "小张";
  // Set beside the nickname to show that the nickname wins as the title.
  realAccount->Account = "13800000000";
  auto library = MakeRef<TPlatform>();
  library->RealPlatformName = "商品总库";
  library->RealPlatformId = "DEFAULT_PLATFORM_001";
  auto group = MakeRef<TProductGroup>();
  group->Name = "新品";
  group->Count = 12;
  auto ungrouped = MakeRef<TCustomerGroup>();
  ungrouped->Name = "未分组";
  // The name is the same as in the counted group below, so only Count explains the titles: -1
  // leaves out the brackets, 3 is shown as (3).
  ungrouped->Count = -1;
  auto counted = MakeRef<TCustomerGroup>();
  counted->Name = "未分组";
  counted->Count = 3;
  auto customer = MakeRef<TCustomer>();
  customer->Name = "Li Wei";
  auto message = MakeRef<TAssistantMessage>();
  // With no message text the title falls back to the address; textMessage has both, and there the
  // text wins.
  message->Url = "http://assistant.test/1";
  auto textMessage = MakeRef<TAssistantMessage>();
  textMessage->Message = "新询盘";
  textMessage->Url = "http://assistant.test/2";
  auto assistantGroup = MakeRef<TAssistantGroup>();
  assistantGroup->Name = "海关";
  auto industry = MakeRef<TIndustry>();
  industry->Name = "服装";

  // Holding every row as ITitlePrintable also proves at compile time that these classes offer the
  // interface.
  struct Case {
    Ref<vostra::ITitlePrintable> Entity;
    std::string Title;
  } cases[] = {
      {account, "张三"},
      {realAccount, "小张"},
      {library, "商品总库 (DEFAULT_PLATFORM_001)"},
      {MakeRef<TPlatformOperationalData>(), "平台运营数据"},
      {group, "新品 (12)"},
      {ungrouped, "未分组"},
      {counted, "未分组 (3)"},
      {customer, "Li Wei"},
      {message, "http://assistant.test/1"},
      {textMessage, "新询盘"},
      {assistantGroup, "海关"},
      {industry, "服装"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.Entity->TitleString(), c.Title);

  // Records that the tables give no title have none.
  EXPECT_FALSE(
      vostra::RefCast<vostra::ITitlePrintable>(Ref<IPlatformPeport>(MakeRef<TPlatformPeport>())));
  // RefCast reports a missing interface with an empty reference and raises nothing.
  EXPECT_FALSE(vostra::RefCast<vostra::ITitlePrintable>(Ref<ICommonUrls>(MakeRef<TCommonUrls>())));
}

TEST(EntitiesTest, ProductTitleOrderAndCache) {
  // The rows show the rank of the keys. NAME wins over shortName, which was added earlier but only
  // ends in the word, and productname wins over product_name. Among keys that merely end in name
  // the earlier one is taken, in any letter case, so brandNAME comes before modelName. A longer
  // word such as named, or a trailing blank, does not match.
  struct Case {
    std::vector<std::pair<std::string, std::string>> Pairs;
    std::string Title;
  } cases[] = {
      {{{"shortName", "by suffix"}, {"NAME", "by name"}}, "by name"},
      {{{"product_name", "third"}, {"productname", "second"}}, "second"},
      {{{"x", "1"}, {"brandNAME", "first suffix"}, {"modelName", "second suffix"}}, "first suffix"},
      {{{"named", "no"}, {"Name ", "no"}}, ""},
      {{}, ""},
  };
  for (const auto& c : cases) {
    auto product = MakeRef<TProduct>();
    for (const auto& [key, value] : c.Pairs) product->Propertys.AddOrSetValue(key, value);
    // The row without pairs has no first key to show, hence the test for empty.
    EXPECT_EQ(product->TitleString(), c.Title) << (c.Pairs.empty() ? "" : c.Pairs[0].first);
  }

  auto product = MakeRef<TProduct>();
  product->Propertys.AddOrSetValue("x", "1");
  EXPECT_EQ(product->TitleString(), "") << "nothing found, nothing kept";
  product->Propertys.AddOrSetValue("name", "Shirt");
  EXPECT_EQ(product->TitleString(), "Shirt");
  // From here the kept title and the stored name differ, so the checks below can tell the cache
  // from a new search. The copy answers Trousers because the kept title does not travel with it.
  product->Propertys.AddOrSetValue("name", "Trousers");
  EXPECT_EQ(product->TitleString(), "Shirt") << "found once and kept";
  auto copy = product->Copy();
  EXPECT_EQ(copy->OProduct()->TitleString(), "Trousers") << "a copy finds its own title";
  // Empties the values but not the kept title, so a product that is used again after Reset can
  // show the title of its former content.
  product->Reset();
  EXPECT_EQ(product->Propertys.Count(), 0u);
  EXPECT_EQ(product->TitleString(), "Shirt") << "Reset keeps the title";
}

TEST(EntitiesTest, ProductValuesKeepTheirPlace) {
  auto product = MakeRef<TProduct>();
  auto& values = product->Propertys;
  values.AddOrSetValue("b", "1");
  values.AddOrSetValue("a", "2");
  values.AddOrSetValue("B", "3");
  // Written last, yet b stays in first place with its new value 4, and B is a key of its own.
  values.AddOrSetValue("b", "4");
  std::string order;
  for (const auto& [key, value] : values) order += key + "=" + value + ";";
  EXPECT_EQ(order, "b=4;a=2;B=3;") << "exact keys, replaced in place";
  EXPECT_TRUE(values.Remove("a"));
  EXPECT_FALSE(values.Remove("a"));
  EXPECT_EQ(values.ValueOf("B"), "3");
  // A missing key and a key with an empty value read alike here; ContainsKey tells them apart.
  EXPECT_EQ(values.ValueOf("missing"), "");
  // Once removed, a has lost its old place and is added at the end, behind B.
  values.AddOrSetValue("a", "5");
  order.clear();
  for (const auto& [key, value] : values) order += key + ";";
  EXPECT_EQ(order, "b;B;a;");
}

TEST(EntitiesTest, AReplyIsCopiedByNamePairs) {
  const auto reply = vostra::TJSONValue::parse(R"({
    "account": "li@example.test", "nickName": "小李", "createTime": 86400,
    "linkman": "王五", "address": "宁波市 1 号", "headImage": "http://files.test/a.png",
    "accountNameType": 1, "extra": "ignored"})");
  auto realAccount = MakeRef<TRealAccount>();
  // Each pair is a key of the reply and the property it fills, spelled exactly as the class
  // declares it. The last key is not in the reply, so its property stays empty and nothing is
  // raised; extra is in the reply but in no pair and goes nowhere.
  const std::pair<const char*, const char*> pairs[] = {
      {"account", "Account"},          {"nickName", "Profile_Nickname"},
      {"createTime", "CreateTime"},    {"linkman", "Company_Iinkman"},
      {"address", "Company_Addreess"}, {"headImage", "Profile_ImageURL"},
      {"missing", "Company_Nature"},
  };
  for (const auto& [key, property] : pairs)
    vostra::TJsonObj::OptProperty(reply, key, property, *realAccount);
  EXPECT_EQ(realAccount->Account, "li@example.test");
  EXPECT_EQ(realAccount->Profile_Nickname, "小李");
  // The number counts seconds, so 86400 is one day after the start of Unix time.
  EXPECT_EQ(realAccount->CreateTime, vostra::TDateTime::FromUnixSeconds(86400));
  EXPECT_EQ(realAccount->Company_Iinkman, "王五");
  EXPECT_EQ(realAccount->Company_Addreess, "宁波市 1 号");
  EXPECT_EQ(realAccount->Profile_ImageURL, "http://files.test/a.png");
  EXPECT_EQ(realAccount->Company_Nature, "");
  EXPECT_EQ(orvane::test::RaisedText([&] {
              vostra::TJsonObj::OptProperty(reply, "accountNameType", "AccountNameType",
                                            *realAccount);
            }),
            vostra::kTextJsonPropertyUnsupported)
      << "an enumeration is set by the server interface itself";
  // A key that the reply lacks is passed over, but an unknown property name raises, so a
  // misspelled property in a table of pairs shows at once while a misspelled key does not.
  EXPECT_EQ(orvane::test::RaisedText([&] {
              vostra::TJsonObj::OptProperty(reply, "linkman", "Company_Linkman", *realAccount);
            }),
            vostra::kTextJsonPropertyMissing)
      << "the corrected spelling is no property";
}

TEST(EntitiesTest, DetailsHideThePasswordToken) {
  auto account = MakeRef<TAccount>();
  account->Name = "张三";
  account->Password = "DES-TOKEN";
  std::string detail;
  vostra::PrintObjectDetail(detail, nullptr, account->ToValue());
  // Six stars stand for a token of nine characters, so not even its length is given away. RealId
  // was never set and is still printed, with nothing after the colon.
  EXPECT_EQ(detail, "Name : 张三 ;\r\nPassword : ****** ;\r\nRealId :  ;\r\n");
}

TEST(EntitiesTest, ServerListsAndCountsAreCountedWrappers) {
  auto report = MakeRef<TPlatformPeport>();
  report->Name = "周报";
  auto list = vostra::TArc::WarpNew<std::vector<Ref<IPlatformPeport>>>();
  list->Obj().push_back(report);
  // One count is held by the local variable and one by the element of the list.
  EXPECT_EQ(report->RefCount(), 2);
  // This was the only reference to the wrapper, so the vector is destroyed and releases its
  // element.
  list = nullptr;
  EXPECT_EQ(report->RefCount(), 1) << "the list let go of its entity";
  auto count = vostra::TArc::Box<int>(42);
  EXPECT_EQ(count->Value(), 42);
}

}  // namespace
