/*
 * Checks the rules that read, write and verify one property of a product, and the product rule
 * that collects them. A rule finds its value under its Id in the product's dictionary, where it is
 * held as raw text; typed getters and setters convert that text, and VerifyRawValue judges what is
 * already stored. The tests therefore work with two kinds of product: an empty one that a setter
 * writes to, and one from ProductWith whose text never passed a setter. Refusals are compared by
 * the text they raise.
 */
#include "biz/rule/ProductRule.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <locale>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "biz/Texts.h"
#include "framework/platform/Paths.h"
#include "framework/util/UserFiles.h"
#include "tests/support/Raised.h"
#include "tests/support/TestEnv.h"

namespace {

using namespace biz;
using orvane::test::RaisedText;
using vostra::MakeRef;
using vostra::Ref;
using vostra::TCurrency;
using vostra::TDateTime;

// What RaisedText gives when the call ends without an exception, so that success and failure fit
// into one column of a table.
constexpr const char* kOk = "(nothing raised)";

Ref<IProduct> NewProduct() { return MakeRef<TProduct>(); }

// Writes past the rule's own setter, which makes it possible to store values that the setter would
// refuse.
Ref<IProduct> ProductWith(const std::string& aId, const std::string& aRaw) {
  auto product = MakeRef<TProduct>();
  product->Propertys.AddOrSetValue(aId, aRaw);
  return product;
}

// A text that is no amount is recorded as a failure but does not end the test: the ASSERT macros
// cannot be used in a function that returns a value.
TCurrency Money(const char* aText) {
  TCurrency value;
  EXPECT_TRUE(TCurrency::TryParse(aText, value)) << aText;
  return value;
}

class ProductRuleTest : public ::testing::Test {
 protected:
  // A local file of aBytes bytes; the user chose it when aChosen.
  std::string File(const std::string& aName, std::size_t aBytes, bool aChosen) {
    auto path = FDir / aName;
    orvane::test::WriteFile(path, std::string(aBytes, 'x'));
    // The text registered below is the very one returned, so a rule that looks the path up finds
    // the same spelling.
    std::string text = vostra::platform::PathToUtf8(path);
    if (aChosen) {
      EXPECT_TRUE(vostra::TUserFiles::Add(text));
    }
    return text;
  }
  orvane::test::TempDir FDir;
};

TEST_F(ProductRuleTest, TextValues) {
  const std::string chosen = File("chosen.txt", 10, true);
  const std::string notChosen = File("other.txt", 10, false);
  // Length counts UTF-16 units and 0 means no limit: five Chinese characters take fifteen bytes
  // yet fit into 5, while four emoji make eight units. For pprsFile it limits the bytes of a
  // chosen file instead. A path that nobody chose passes, with neither the file nor the path text
  // measured.
  struct Case {
    const char* What;
    int Length;
    TProductPropertyRuleStyle Style;
    // The pattern is searched for anywhere in the text, so [0-9] accepts ab1, but a match of no
    // characters does not count, which is why x* refuses abc. An empty optional value skips the
    // pattern. When both pattern and length are broken, the pattern is reported. The nested
    // repeats of the runaway row could backtrack almost without end and must come back as no
    // match.
    const char* Regex;
    bool MustInput;
    std::string Value;
    std::string Raised;  // what SetAsString raises
    // Can differ from the setter: for pprsProductModel SetAsString stores AB 12, while
    // VerifyRawValue refuses it. The check of the characters belongs to verification alone.
    bool Verifies;       // VerifyRawValue of the value stored raw
  } cases[] = {
      {"fits", 5, pprsNormal, "", false, "abcde", kOk, true},
      {"too long", 5, pprsNormal, "", false, "abcdef", kTextRuleTooLong, false},
      {"characters, not bytes", 5, pprsNormal, "", false, "产品名称五", kOk, true},
      {"four emoji are eight units", 3, pprsNormal, "", false, "😀😀😀😀", kTextRuleTooLong, false},
      {"no limit", 0, pprsNormal, "", false, std::string(300, 'a'), kOk, true},
      {"must input", 0, pprsNormal, "", true, "", kTextRuleMustInput, false},
      {"may be empty", 0, pprsNormal, "^[0-9]+$", false, "", kOk, true},
      {"pattern kept", 0, pprsNormal, "^[0-9]+$", true, "123", kOk, true},
      {"pattern broken", 0, pprsNormal, "^[0-9]+$", false, "12a", kTextRuleNoMatch, false},
      {"unanchored", 0, pprsNormal, "[0-9]", false, "ab1", kOk, true},
      {"empty matches only", 0, pprsNormal, "x*", false, "abc", kTextRuleNoMatch, false},
      {"pattern before length", 2, pprsNormal, "^[0-9]+$", false, "abc", kTextRuleNoMatch, false},
      {"runaway pattern", 0, pprsNormal, "(a+)+$", false, std::string(30, 'a') + "b",
       kTextRuleNoMatch, false},
      {"model", 0, pprsProductModel, "", false, "AB-12_x", kOk, true},
      {"model with a blank", 0, pprsProductModel, "", false, "AB 12", kOk, false},
      {"model with a Chinese character", 0, pprsProductModel, "", false, "AB型号", kOk, false},
      {"model too long", 3, pprsProductModel, "", false, "ABCD", kTextRuleTooLong, false},
      {"chosen file over Length bytes", 5, pprsFile, "", false, chosen, kTextRuleTooLarge, false},
      {"chosen file within Length", 10, pprsFile, "", false, chosen, kOk, true},
      {"file nobody chose is no file", 5, pprsFile, "", false, notChosen, kOk, true},
  };
  for (const auto& c : cases) {
    auto rule = MakeRef<TProductStringPropertyRule>();
    rule->Id = "p";
    rule->Length = c.Length;
    rule->Style = c.Style;
    rule->SetRegex(c.Regex);
    rule->MustInput = c.MustInput;
    auto product = NewProduct();
    EXPECT_EQ(RaisedText([&] { rule->SetAsString(product, c.Value); }), c.Raised) << c.What;
    // A refused value must not reach the product, which was empty before and so still reads as
    // empty.
    EXPECT_EQ(rule->GetRawValue(product), c.Raised == kOk ? c.Value : "") << c.What;
    // Needs a second product, because the first holds nothing when the setter has refused the
    // value.
    EXPECT_EQ(rule->VerifyRawValue(ProductWith("p", c.Value)), c.Verifies) << c.What;
  }
}

TEST_F(ProductRuleTest, TextIsCutToLengthWithoutSplittingACharacter) {
  auto rule = MakeRef<TProductStringPropertyRule>();
  rule->Id = "p";
  rule->Length = 5;
  EXPECT_EQ(rule->GetAsString(ProductWith("p", "abcdefgh")), "abcde");
  // Three units hold one emoji and half of the next. The half is dropped, so the result has two
  // units and no broken character.
  rule->Length = 3;
  EXPECT_EQ(rule->GetAsString(ProductWith("p", "😀😀😀😀")), "😀")
      << "a pair that does not fit goes";
  rule->Length = 0;
  EXPECT_EQ(rule->GetAsString(ProductWith("p", "abcdefgh")), "abcdefgh");
  rule->Length = 2;
  // For a file Length means bytes of content, so the path of ten characters is returned whole
  // although the limit is 2.
  rule->Style = pprsFile;
  EXPECT_EQ(rule->GetAsString(ProductWith("p", "/tmp/a.txt")), "/tmp/a.txt");
  EXPECT_EQ(rule->GetAsString(NewProduct()), "");
}

TEST_F(ProductRuleTest, SettersClamp) {
  auto text = MakeRef<TProductStringPropertyRule>();
  auto money = MakeRef<TProductCurrencyPropertyRule>();
  EXPECT_EQ(text->LineNum(), 1);
  // Each pair is the number set and the number read back. Line counts are held between 1 and 100,
  // so -5 becomes 1 and 250 becomes 100, without an error.
  const std::pair<int, int> lines[] = {{0, 1}, {-5, 1}, {1, 1}, {50, 50}, {100, 100}, {250, 100}};
  for (auto [set, read] : lines) {
    text->SetLineNum(set);
    EXPECT_EQ(text->LineNum(), read) << set;
  }
  // Decimals are held between 0 and 4 in the same silent way.
  const std::pair<int, int> decimals[] = {{-1, 0}, {0, 0}, {2, 2}, {4, 4}, {7, 4}};
  for (auto [set, read] : decimals) {
    money->SetDecimal(set);
    EXPECT_EQ(money->Decimal(), read) << set;
  }
}

TEST_F(ProductRuleTest, CurrencyValues) {
  // Min and Max belong to the allowed range. Decimal is an upper limit on the digits written, not
  // a demand: with 2, the text 12.3 passes and 12.345 does not. It goes by the text and not by the
  // amount, so with 0 decimals even 12.0 and a bare 12. are refused. An empty value passes unless
  // it is required, and a number too large for the type is refused rather than wrapped around.
  struct Case {
    int Decimal;
    const char* Min;
    const char* Max;
    bool MustInput;
    const char* Value;
    bool Verifies;
  } cases[] = {
      {2, "0", "100", false, "12.34", true},
      {2, "0", "100", false, "12.345", false},
      {2, "0", "100", false, "12.3", true},
      {2, "0", "100", false, "0", true},
      {2, "0", "100", false, "100", true},
      {2, "0", "100", false, "100.00", true},
      {2, "0", "100", false, "100.01", false},
      {2, "0", "100", false, "-0.01", false},
      {2, "0", "100", false, "", true},
      {2, "0", "100", true, "", false},
      {2, "0", "100", false, "abc", false},
      {2, "0", "100", false, "1,5", false},
      {2, "0", "100", false, "1.2.3", false},
      {0, "0", "100", false, "12", true},
      {0, "0", "100", false, "12.0", false},
      {0, "0", "100", false, "12.", false},
      {0, "0", "100", false, "101", false},
      {0, "0", "100", false, "99999999999999999999", false},
      {4, "-10", "10", false, "-10", true},
      {4, "-10", "10", false, "-10.0001", false},
      {4, "-10", "10", false, "9.9999", true},
  };
  for (const auto& c : cases) {
    auto rule = MakeRef<TProductCurrencyPropertyRule>();
    rule->Id = "price";
    rule->SetDecimal(c.Decimal);
    rule->Min = Money(c.Min);
    rule->Max = Money(c.Max);
    rule->MustInput = c.MustInput;
    EXPECT_EQ(rule->VerifyRawValue(ProductWith("price", c.Value)), c.Verifies)
        << c.Value << " with " << c.Decimal << " decimals";
  }
}

TEST_F(ProductRuleTest, CurrencyReadsAndWrites) {
  auto rule = MakeRef<TProductCurrencyPropertyRule>();
  rule->Id = "price";
  rule->Max = Money("100");
  EXPECT_EQ(rule->GetAsCurrency(ProductWith("price", "12.50")), Money("12.5"));
  // Text that is no number reads as zero and raises nothing, so a reader cannot tell it from a
  // stored 0; VerifyRawValue can.
  EXPECT_EQ(rule->GetAsCurrency(ProductWith("price", "abc")), TCurrency{});
  EXPECT_DOUBLE_EQ(rule->GetAsDouble(ProductWith("price", "0.125")), 0.125);
  EXPECT_DOUBLE_EQ(rule->GetAsDouble(ProductWith("price", "x")), 0);
  EXPECT_EQ(rule->GetAsInteger(ProductWith("price", "12")), 12);
  // Only the text of a whole number is read as an integer: 12.0 has a decimal point, and the
  // number on the next line is too large. Both give 0.
  EXPECT_EQ(rule->GetAsInteger(ProductWith("price", "12.0")), 0);
  EXPECT_EQ(rule->GetAsInteger(ProductWith("price", "99999999999")), 0);

  auto product = NewProduct();
  // The amount is written without trailing zeros, so 12.50 read from one product would be stored
  // as 12.5 in another.
  rule->SetAsCurrency(product, Money("12.5"));
  EXPECT_EQ(rule->GetRawValue(product), "12.5");
  // Stored with four decimals, rounded: 1.23456 becomes 1.2346.
  rule->SetAsDouble(product, 1.23456);
  EXPECT_EQ(rule->GetRawValue(product), "1.2346");
  // Ten times the Max of 100 and still stored, so a caller that wants the bounds kept has to call
  // VerifyRawValue after setting.
  rule->SetAsInteger(product, 1000);
  EXPECT_EQ(rule->GetRawValue(product), "1000") << "setters check no bounds";
  EXPECT_EQ(RaisedText([&] { rule->GetAsString(product); }), kTextRuleNotSupported);
}

// A locale that writes "12,5".
struct CommaDecimal : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  // The character with the value 3, not the digit: it asks for groups of three digits.
  std::string do_grouping() const override { return "\3"; }
};

TEST_F(ProductRuleTest, CurrencyIgnoresTheLocale) {
  // The locale takes ownership of the facet, so it needs no delete. The global locale applies to
  // the whole process, so the former one is kept to be put back.
  const std::locale previous =
      std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
  auto rule = MakeRef<TProductCurrencyPropertyRule>();
  rule->Id = "price";
  rule->SetDecimal(2);
  rule->Max = Money("100");
  auto product = ProductWith("price", "12.50");
  const TCurrency read = rule->GetAsCurrency(product);
  const bool verified = rule->VerifyRawValue(product);
  rule->SetAsCurrency(product, read);
  const std::string written = rule->GetRawValue(product);
  // Restored before the checks, which is why the results are first collected in locals; neither
  // the checks nor later tests run with the comma.
  std::locale::global(previous);

  EXPECT_EQ(read, Money("12.5"));
  EXPECT_TRUE(verified);
  EXPECT_EQ(written, "12.5");
}

TEST_F(ProductRuleTest, DateTimeValues) {
  auto rule = MakeRef<TProductDateTimePropertyRule>();
  rule->Id = "created";
  // The raw text counts milliseconds and the time read has whole seconds. The rest is cut toward
  // zero: 1500 gives second 1 and -1500 gives second -1, not -2. Text that is no whole number
  // gives the empty time, and so does the largest 64-bit number.
  struct Case {
    const char* Raw;
    TDateTime Read;
  } cases[] = {
      {"1500", TDateTime::FromUnixSeconds(1)},
      {"0", TDateTime::FromUnixSeconds(0)},
      {"-1500", TDateTime::FromUnixSeconds(-1)},
      {"1700000000123", TDateTime::FromUnixSeconds(1'700'000'000)},
      {"abc", TDateTime{}},
      {"1.5", TDateTime{}},
      {"", TDateTime{}},
      {"9223372036854775807", TDateTime{}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rule->GetAsDateTime(ProductWith("created", c.Raw)), c.Read) << c.Raw;

  auto product = NewProduct();
  // Writing drops the part of a second as well: 2500 is stored as 2000.
  rule->SetAsDateTime(product, TDateTime::FromUnixMs(2500));
  EXPECT_EQ(rule->GetRawValue(product), "2000");
  // Verification lets a text pass that reads as the empty time, so a true answer does not mean
  // there is a usable time.
  EXPECT_TRUE(rule->VerifyRawValue(ProductWith("created", "abc")));
}

TEST_F(ProductRuleTest, PictureLists) {
  // The chosen files have the same content, so only the extension explains why one is refused and
  // the other passes; JPG in capitals shows that its letter case does not matter.
  const std::string bmp = File("chosen.bmp", 4, true);
  const std::string jpg = File("chosen.JPG", 4, true);
  // Has the refused extension but was not chosen by the user, so it passes like an address.
  const std::string otherBmp = File("other.bmp", 4, false);
  struct Case {
    // Both bounds apply to the number of entries between semicolons. Empty text counts as no
    // entry, so it passes with Min 0 and fails with Min 1. A trailing semicolon leaves an empty
    // entry, which is refused although two entries would be within 1 to 3.
    int Min, Max;
    std::string Raw;
    bool Verifies;
  } cases[] = {
      {1, 3, "http://img.test/1.jpg;http://img.test/2.webp", true},
      {1, 3, "", false},
      {0, 3, "", true},
      {0, 0, "http://img.test/1.jpg", false},
      {1, 3, "http://img.test/1.jpg;", false},
      {1, 3, jpg, true},
      {1, 3, bmp, false},
      {1, 3, otherBmp, true},
      {1, 1, "a;b", false},
  };
  for (const auto& c : cases) {
    auto rule = MakeRef<TProductImageListPropertyRule>();
    rule->Id = "pics";
    rule->Min = c.Min;
    rule->Max = c.Max;
    EXPECT_EQ(rule->VerifyRawValue(ProductWith("pics", c.Raw)), c.Verifies) << c.Raw;
  }
  auto rule = MakeRef<TProductImageListPropertyRule>();
  rule->Id = "pics";
  auto product = NewProduct();
  rule->SetAsUrlArray(product, {"a", "b"});
  EXPECT_EQ(rule->GetRawValue(product), "a;b");
  EXPECT_EQ(rule->GetAsUrlArray(product), (vostra::TStringList{"a", "b"}));
  // No addresses are stored as empty text, which must read back as an empty array and not as one
  // empty address.
  rule->SetAsUrlArray(product, {});
  EXPECT_EQ(rule->GetRawValue(product), "");
  EXPECT_TRUE(rule->GetAsUrlArray(product).empty());
}

TEST_F(ProductRuleTest, Lists) {
  auto rule = MakeRef<TProductListPropertyRule>();
  rule->Id = "tags";
  // The empty item between two commas is kept, so c stays the fourth item.
  EXPECT_EQ(rule->GetAsStringLists(ProductWith("tags", "a,b,,c")),
            (vostra::TStringList{"a", "b", "", "c"}));
  EXPECT_EQ(rule->GetAsStringFirstItem(ProductWith("tags", "a,b")), "a");
  EXPECT_TRUE(rule->GetAsStringLists(NewProduct()).empty());
  // With no value the list is empty, so there is no item to take and the answer is empty text.
  EXPECT_EQ(rule->GetAsStringFirstItem(NewProduct()), "");
  EXPECT_TRUE(rule->VerifyRawValue(ProductWith("tags", ",,")));
  EXPECT_EQ(RaisedText([&] { rule->SetAsString(NewProduct(), "a"); }), kTextRuleNotSupported);
}

TEST_F(ProductRuleTest, ChoiceFromAList) {
  auto rule = MakeRef<TProductComboListPropertyRule>();
  rule->Id = "size";
  rule->Lists = {"S", "M", "L"};
  // One caption short on purpose: where a caption is missing the value itself stands in, so the
  // third caption is L.
  rule->CaptionLists = {"小", "中"};
  EXPECT_EQ(rule->GetCaptionLists(), (vostra::TStringList{"小", "中", "L"}));
  EXPECT_EQ(rule->GetLists(), rule->Lists);

  auto product = NewProduct();
  // The rows run in this order on one product. The refused calls come first, and the last one
  // stores the M that is read below.
  struct Case {
    const char* What;
    std::function<void()> Call;
    std::string Raised;
  } cases[] = {
      {"unlisted text", [&] { rule->SetAsString(product, "XL"); }, kTextRuleInvalidValue},
      {"index -1", [&] { rule->SetAsInteger(product, -1); }, kTextRuleOutOfRange},
      {"index past the end", [&] { rule->SetAsInteger(product, 3); }, kTextRuleOutOfRange},
      {"case matters", [&] { rule->SetAsString(product, "m"); }, kTextRuleInvalidValue},
      {"listed text", [&] { rule->SetAsString(product, "M"); }, kOk},
  };
  for (const auto& c : cases) EXPECT_EQ(RaisedText(c.Call), c.Raised) << c.What;
  EXPECT_EQ(rule->GetRawValue(product), "M");
  EXPECT_EQ(rule->GetAsInteger(product), 1);
  // Indexes start at 0, so 2 picks L, the last entry; 3 was refused above.
  rule->SetAsInteger(product, 2);
  EXPECT_EQ(rule->GetAsString(product), "L");
  EXPECT_TRUE(rule->VerifyRawValue(product));

  // A stored value outside the list is hidden as long as CanEdit is off: it has index -1, reads as
  // empty text and fails verification, although the raw text is still there.
  auto free = ProductWith("size", "XL");
  EXPECT_EQ(rule->GetAsInteger(free), -1);
  EXPECT_EQ(rule->GetAsString(free), "");
  EXPECT_FALSE(rule->VerifyRawValue(free));
  // Makes the list a mere suggestion. The same stored XL is now read and verified as it stands,
  // and the setter takes unlisted text too.
  rule->CanEdit = true;
  EXPECT_EQ(rule->GetAsString(free), "XL");
  EXPECT_TRUE(rule->VerifyRawValue(free));
  rule->SetAsString(product, "XXL");
  EXPECT_EQ(rule->GetRawValue(product), "XXL");
}

TEST_F(ProductRuleTest, NilProductsAndUnsupportedOperations) {
  auto text = MakeRef<TProductStringPropertyRule>();
  auto when = MakeRef<TProductDateTimePropertyRule>();
  auto combo = MakeRef<TProductComboListPropertyRule>();
  combo->Lists = {"a"};
  EXPECT_EQ(RaisedText([&] { text->GetRawValue(nullptr); }), kTextRuleNilProduct);
  EXPECT_EQ(RaisedText([&] { text->SetRawValue(nullptr, "x"); }), kTextRuleNilProduct);
  EXPECT_EQ(RaisedText([&] { text->SetAsString(nullptr, "x"); }), kTextRuleNilProduct);
  EXPECT_EQ(RaisedText([&] { combo->SetAsInteger(nullptr, 0); }), kTextRuleNilProduct);
  EXPECT_EQ(RaisedText([&] { when->GetAsString(NewProduct()); }), kTextRuleNotSupported);
  EXPECT_EQ(RaisedText([&] { when->SetAsInteger(NewProduct(), 1); }), kTextRuleNotSupported);
  EXPECT_EQ(RaisedText([&] { text->GetAsInteger(NewProduct()); }), kTextRuleNotSupported);
  // Getters and setters raise on a null product, but verification must answer instead, for every
  // kind of rule. The loop goes through the common interface to hold them all to it.
  for (Ref<IProductPropertyRule> rule :
       {Ref<IProductPropertyRule>(text), Ref<IProductPropertyRule>(when),
        Ref<IProductPropertyRule>(combo),
        Ref<IProductPropertyRule>(MakeRef<TProductCurrencyPropertyRule>()),
        Ref<IProductPropertyRule>(MakeRef<TProductImageListPropertyRule>())})
    EXPECT_NO_THROW(rule->OProductPropertyRule()->VerifyRawValue(nullptr));
  // This rule has no limit, no pattern and no required input, so an empty value would pass; a
  // missing product still does not.
  EXPECT_FALSE(text->VerifyRawValue(nullptr));

  // RaisedText gives the text only, so the class of the exception is checked with handlers here. A
  // value that breaks a rule and a wrong call must stay distinguishable.
  try {
    combo->SetAsString(NewProduct(), "b");
    ADD_FAILURE() << "nothing raised";
  } catch (const EProductRuleNoMatch& e) {
    EXPECT_EQ(e.ClassName(), "EProductRuleNoMatch");
  }
  // Handlers are tried in order, so the value error stands first and cannot be taken by the second
  // one.
  try {
    text->GetRawValue(nullptr);
  } catch (const EProductRuleNoMatch&) {
    ADD_FAILURE() << "a call error is no value error";
  } catch (const EProductRule& e) {
    EXPECT_EQ(e.ClassName(), "EProductRule");
  }

  auto product = ProductWith("p", "x");
  text->Id = "p";
  // Leaves the key with an empty value instead of removing it, so ContainsKey alone does not say
  // that a value was given.
  text->Clear(product);
  EXPECT_TRUE(product->OProduct()->Propertys.ContainsKey("p"));
  EXPECT_EQ(text->GetRawValue(product), "");
}

TEST_F(ProductRuleTest, TitlesAndDetails) {
  auto text = MakeRef<TProductStringPropertyRule>();
  text->Id = "p1";
  text->Length = 5;
  EXPECT_EQ(text->TitleString(), "p1  (字符串, pprsNormal)");
  // A caption equal to the Id adds nothing and is left out, where a different one gives the form
  // caption(Id).
  text->Caption = "p1";
  EXPECT_EQ(text->TitleString(), "p1  (字符串, pprsNormal)");
  text->Caption = "名称";
  text->Style = pprsProductModel;
  EXPECT_EQ(text->TitleString(), "名称(p1)  (字符串, pprsProductModel)");
  auto money = MakeRef<TProductCurrencyPropertyRule>();
  money->Id = "price";
  EXPECT_EQ(money->TitleString(), "price  (整数, pprsNormal)");

  // The whole text is pinned once, so a change in the order of the properties, the indent or the
  // line ends shows. The combo rule below is checked in pieces only.
  EXPECT_EQ(text->DetailString(),
            "{\r\n"
            "    Id : p1 ;\r\n"
            "    Type : pprtString ;\r\n"
            "    Style : pprsProductModel ;\r\n"
            "    AssociationRuleId :  ;\r\n"
            "    VerifyNeed : False ;\r\n"
            "    EditNeed : False ;\r\n"
            "    Caption : 名称 ;\r\n"
            "    Hint :  ;\r\n"
            "    InputHint :  ;\r\n"
            "    Length : 5 ;\r\n"
            "    LineNum : 1 ;\r\n"
            "    Regex :  ;\r\n"
            "    MustInput : False ;\r\n"
            "}\r\n");
  auto combo = MakeRef<TProductComboListPropertyRule>();
  combo->Id = "size";
  combo->Lists = {"S", "M"};
  const std::string detail = combo->DetailString();
  EXPECT_NE(detail.find("    Type : pprtComboList ;\r\n"), std::string::npos) << detail;
  // Items stand on lines of their own, indented further, with a comma after each but the last.
  EXPECT_NE(detail.find("    Lists : [\r\n        S ,\r\n        M\r\n    ] ;\r\n"),
            std::string::npos)
      << detail;
  // An empty list stays on one line.
  EXPECT_NE(detail.find("    CaptionLists : [] ;\r\n"), std::string::npos) << detail;
}

TEST_F(ProductRuleTest, TheRuleOfAProduct) {
  auto rule = MakeRef<TProductRule>();
  rule->Name = "服装";
  rule->NameRuleId = "name";
  // No rule with this Id is added below, so the name leads nowhere and ImageRule() has to cope
  // with that.
  rule->ImageRuleId = "pics";
  auto name = MakeRef<TProductStringPropertyRule>();
  name->Id = "name";
  auto price = MakeRef<TProductCurrencyPropertyRule>();
  price->Id = "price";
  rule->AddProductPropertyRule(name);
  rule->AddProductPropertyRule(price);

  // Another class with an Id already taken: the Id alone decides, and the raised text ends with
  // it.
  auto again = MakeRef<TProductStringPropertyRule>();
  again->Id = "price";
  EXPECT_EQ(RaisedText([&] { rule->AddProductPropertyRule(again); }),
            std::string(kTextRuleDuplicateId) + "price");
  EXPECT_EQ(RaisedText([&] { rule->AddProductPropertyRule(nullptr); }), kTextRuleNilPropertyRule);
  EXPECT_EQ(rule->Count(), 2) << "a refused rule leaves the rule as it was";
  EXPECT_EQ(rule->GetPropertyRule(1), Ref<IProductPropertyRule>(price));
  // A wrong index raises, also a negative one. IndexOf answers -1 for an unknown Id, so its result
  // must be tested before it is used here.
  EXPECT_THROW(rule->GetPropertyRule(2), std::out_of_range);
  EXPECT_THROW(rule->GetPropertyRule(-1), std::out_of_range);
  EXPECT_EQ(rule->IndexOf("price"), 1);
  // Ids are compared with their letter case.
  EXPECT_EQ(rule->IndexOf("Price"), -1);
  EXPECT_EQ(rule->RuleOf("name"), Ref<IProductPropertyRule>(name));
  EXPECT_EQ(rule->RuleOf("nothing"), nullptr);
  EXPECT_EQ(rule->NameRule(), Ref<IProductPropertyRule>(name));
  EXPECT_EQ(rule->ImageRule(), nullptr) << "the id is not in the rule";
  EXPECT_EQ(rule->StateRule(), nullptr) << "no id at all";
  EXPECT_EQ(rule->TitleString(), "服装");
}

TEST_F(ProductRuleTest, ThreadsVerifyAgainstOneRule) {
  auto rule = MakeRef<TProductStringPropertyRule>();
  rule->Id = "code";
  rule->SetRegex("^[A-Z]{2}-[0-9]+$");
  rule->Length = 10;
  // The rule is the only object the threads share, apart from this counter; each builds its own
  // product. It tests reading one rule at the same time, its pattern included.
  std::atomic<int> wrong{0};
  {
    // Leaving the block joins the threads, so the results of all 1600 calls are in before the
    // count is read.
    std::vector<std::jthread> threads;
    for (int t = 0; t < 8; ++t)
      threads.emplace_back([&, t] {
        for (int i = 0; i < 200; ++i) {
          // Neighbouring threads expect opposite answers in the same round: at i = 0 thread 0
          // verifies AB-0 and thread 1 verifies ab-1. An answer leaking from one call into another
          // would be counted as wrong.
          const bool good = (i + t) % 2 == 0;
          auto product = ProductWith("code", good ? "AB-" + std::to_string(i) : "ab-1");
          if (rule->VerifyRawValue(product) != good) ++wrong;
        }
      });
  }
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
