/*
 * Pins down how the JSON readers turn loosely typed values into strings, numbers, dates, lists and
 * object properties, and how deep a value may nest when it is parsed or written. Most tests walk a
 * table: Holder wraps each JSON text as the member "v", the reader is called by that name, and the
 * result is compared with the row. Readers do not throw on a value they cannot use but give an
 * empty result such as 0, "" or null; OptProperty is the exception when the property itself is
 * missing or cannot be set. The last tests compare the parser built on events with the library's
 * own, for results as well as for errors.
 */
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "framework/core/Exception.h"
#include "framework/server/JsonObj.h"

using namespace vostra;

namespace {

// Uses the library's parser, not ParseJson, so the reader tests do not depend on the code that the
// later tests examine. A typo in a test's JSON throws and ends that test.
TJSONValue Parse(const char* aText) { return TJSONValue::parse(aText); }

// A member "v" holding the JSON text aValue.
TJSONValue Holder(const std::string& aValue) {
  // The text is inserted as it is, so a JSON string has to bring its own quotes: "42" in quotes
  // gives {"v":"42"}, a bare 42 gives {"v":42}.
  return TJSONValue::parse(R"({"v":)" + aValue + "}");
}

TDateTime Utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  return TDateTime::Encode({y, mo, d, h, mi, s, ms});
}

}  // namespace

// Strings come back without their quotes, everything else as its JSON text. A null member
// therefore reads as "null", while an absent member, or a holder that is not an object, reads as
// "".
TEST(JsonObj, OptStringAndOptAsString) {
  struct Case {
    const char* Json;
    const char* Expected;
  } cases[] = {
      {R"("text")", "text"}, {R"("中文")", "中文"}, {"12", "12"},
      {"-3", "-3"},          {"1.5", "1.5"},        {"true", "true"},
      {"false", "false"},    {"null", "null"},      {R"({"a":[1,2]})", R"({"a":[1,2]})"},
      {"[]", "[]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TJsonObj::OptString(Holder(c.Json), "v"), c.Expected) << c.Json;
    EXPECT_EQ(TJsonObj::OptAsString(Parse(c.Json)), c.Expected) << c.Json;
  }
  EXPECT_EQ(TJsonObj::OptString(Parse("{}"), "v"), "");
  EXPECT_EQ(TJsonObj::OptString(Parse("[1]"), "v"), "");
}

// A value must fit the width that is asked for, otherwise the result is 0, not the nearest limit:
// 2147483648 gives 0 as Int but itself as Int64. Fractions are cut towards zero, so -3.9 gives -3.
// A string counts only as a whole, with at most one sign and no spaces.
TEST(JsonObj, IntegerReadersTakeNumbersIntegerStringsAndTrueAndGiveZeroOutOfRange) {
  struct Case {
    const char* Json;
    std::int32_t Int;
    std::int64_t Int64;
  } cases[] = {
      {"42", 42, 42},
      {R"("42")", 42, 42},
      {R"("-7")", -7, -7},
      {R"("+7")", 7, 7},
      {R"("4x")", 0, 0},
      {R"(" 4")", 0, 0},
      {R"("")", 0, 0},
      {R"("+-4")", 0, 0},
      {"3.9", 3, 3},
      {"-3.9", -3, -3},
      {"1e12", 0, 1'000'000'000'000},
      {"2147483647", 2147483647, 2147483647},
      {"2147483648", 0, 2147483648},
      {"-2147483648", -2147483647 - 1, -2147483648},
      {R"("9999999999")", 0, 9'999'999'999},
      {"9223372036854775807", 0, 9'223'372'036'854'775'807},
      {"9223372036854775808", 0, 0},
      {"18446744073709551615", 0, 0},
      {"1e300", 0, 0},
      {"-1e300", 0, 0},
      {"true", 1, 1},
      {"false", 0, 0},
      {"null", 0, 0},
      {"[1]", 0, 0},
      {R"({"a":1})", 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TJsonObj::OptInt(Holder(c.Json), "v"), c.Int) << c.Json;
    EXPECT_EQ(TJsonObj::OptInt64(Holder(c.Json), "v"), c.Int64) << c.Json;
  }
  EXPECT_EQ(TJsonObj::OptInt(Parse("{}"), "v"), 0);
  EXPECT_EQ(TJsonObj::OptInt64(Parse("7"), "v"), 0);
}

TEST(JsonObj, OptDoubleAndOptBoolean) {
  // The two readers differ from the integer ones and from each other. true is 0 as a double,
  // though OptInt gives 1. As a boolean a number needs an integer part, so 0.5 is false while 1.25
  // and -2 are true; a string is true only if it spells "true" in any case, so "1" is false.
  struct Case {
    const char* Json;
    double Double;
    bool Boolean;
  } cases[] = {
      {"1.25", 1.25, true},     {"0.5", 0.5, false},     {"-2", -2, true},
      {"0", 0, false},          {"2", 2, true},          {"1e300", 1e300, true},
      {R"("3.5")", 3.5, false}, {R"("3.5x")", 0, false}, {R"("nan")", 0, false},
      {R"("TRUE")", 0, true},   {R"("True")", 0, true},  {R"("1")", 1, false},
      {R"("yes")", 0, false},   {"true", 0, true},       {"false", 0, false},
      {"null", 0, false},       {"[true]", 0, false},    {R"({"a":true})", 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TJsonObj::OptDouble(Holder(c.Json), "v"), c.Double) << c.Json;
    EXPECT_EQ(TJsonObj::OptBoolean(Holder(c.Json), "v"), c.Boolean) << c.Json;
  }
  EXPECT_FALSE(TJsonObj::OptBoolean(Parse("{}"), "v"));
}

TEST(JsonObj, HasValueIsFalseForAbsentAndNullMembers) {
  for (const char* json : {"0", "false", R"("")", "[]", "{}"})
    EXPECT_TRUE(TJsonObj::HasValue(Holder(json), "v")) << json;
  EXPECT_FALSE(TJsonObj::HasValue(Holder("null"), "v"));
  EXPECT_FALSE(TJsonObj::HasValue(Parse("{}"), "v"));
  // The holder is an array here; the member "v" of its element is not looked for.
  EXPECT_FALSE(TJsonObj::HasValue(Parse(R"([{"v":1}])"), "v"));
}

TEST(JsonObj, OptDateReadsUnixSecondsAndIso8601InUtc) {
  // A number is seconds since 1970, with fractions kept: 1.5 gives 500 ms past the first second. A
  // text without an offset is taken as UTC; an offset is subtracted, so 12:30:15+08:00 becomes
  // 04:30:15 and 00:30-0130 becomes 02:00. Impossible dates, hour 24, a space in place of the T
  // and trailing text give the empty date.
  struct Case {
    const char* Json;
    TDateTime Expected;
  } cases[] = {
      {"0", Utc(1970, 1, 1)},
      {"1700000000", Utc(2023, 11, 14, 22, 13, 20)},
      {"-86400", Utc(1969, 12, 31)},
      {"1.5", Utc(1970, 1, 1, 0, 0, 1, 500)},
      {R"("2024-02-29")", Utc(2024, 2, 29)},
      {R"("2024-05-01T12:30")", Utc(2024, 5, 1, 12, 30)},
      {R"("2024-05-01T12:30:15Z")", Utc(2024, 5, 1, 12, 30, 15)},
      {R"("2024-05-01T12:30:15.25Z")", Utc(2024, 5, 1, 12, 30, 15, 250)},
      {R"("2024-05-01T12:30:15+08:00")", Utc(2024, 5, 1, 4, 30, 15)},
      {R"("2024-05-01T00:30:00-0130")", Utc(2024, 5, 1, 2, 0, 0)},
      {R"("2024-05-01T12:30:15+08")", Utc(2024, 5, 1, 4, 30, 15)},
      // Not dates: 0.
      {R"("2023-02-29")", TDateTime{}},
      {R"("2024-13-01")", TDateTime{}},
      {R"("2024-05-01T24:00")", TDateTime{}},
      {R"("2024-05-01 12:30")", TDateTime{}},
      {R"("2024-05-01T12:30Zjunk")", TDateTime{}},
      {R"("yesterday")", TDateTime{}},
      {R"("")", TDateTime{}},
      {"1e300", TDateTime{}},
      {"true", TDateTime{}},
      {"null", TDateTime{}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TJsonObj::OptDate(Holder(c.Json), "v"), c.Expected) << c.Json;
  EXPECT_EQ(TJsonObj::OptDate(Parse("{}"), "v"), TDateTime{});
}

TEST(JsonObj, ArrayReaders) {
  TJSONValue json = Parse(R"({"objs":[{"a":1},{"a":2}],"mixed":[{"a":1},2,{"a":3}],
                              "texts":["x",1,true,null,{"k":"v"}],"empty":[],"no":"array"})");
  // Compares addresses: the result points into json itself and is no copy, so it is valid only as
  // long as json is.
  EXPECT_EQ(TJsonObj::OptArray(json, "objs"), &json["objs"]);
  EXPECT_EQ(TJsonObj::OptArray(json, "no"), nullptr);
  EXPECT_EQ(TJsonObj::OptArray(json, "missing"), nullptr);

  std::vector<int> seen;
  auto collect = [&](const TJSONObject& aItem) { seen.push_back(TJsonObj::OptInt(aItem, "a")); };
  EXPECT_TRUE(TJsonObj::OptObjectArray(json, "objs", collect));
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
  seen.clear();
  // Elements before the first non-object are passed on.
  EXPECT_FALSE(TJsonObj::OptObjectArray(json, "mixed", collect));
  // The 2 in second place ends the walk, so {"a":3} behind it is never passed on. A caller that
  // gets false may already have handled some elements.
  EXPECT_EQ(seen, (std::vector<int>{1}));
  EXPECT_TRUE(TJsonObj::OptObjectArray(json, "empty", collect));
  EXPECT_FALSE(TJsonObj::OptObjectArray(json, "no", collect));
  EXPECT_FALSE(TJsonObj::OptObjectArray(json, "missing", collect));

  std::vector<std::string> texts;
  EXPECT_TRUE(
      TJsonObj::OptStringArray(json, "texts", [&](const std::string& s) { texts.push_back(s); }));
  // Elements that are not strings are turned into text, null included, so the list keeps all five
  // places.
  const std::vector<std::string> expected{"x", "1", "true", "null", R"({"k":"v"})"};
  EXPECT_EQ(texts, expected);
  // The callback must not run at all when the member is not an array.
  EXPECT_FALSE(TJsonObj::OptStringArray(json, "no", [&](const std::string&) { FAIL(); }));

  auto strings = TJsonObj::OptStrings(json, "texts");
  ASSERT_TRUE(strings);
  EXPECT_EQ(strings->Obj(), expected);
  // An empty array gives a list without items, whereas an absent member or one of another type
  // gives null; callers can tell the two apart.
  ASSERT_TRUE(TJsonObj::OptStrings(json, "empty"));
  EXPECT_TRUE(TJsonObj::OptStrings(json, "empty")->Obj().empty());
  EXPECT_FALSE(TJsonObj::OptStrings(json, "no"));
  EXPECT_FALSE(TJsonObj::OptStrings(json, "missing"));
}

namespace {

struct TProbeBase {
  std::string Name;
  VOSTRA_CLASS_INFO(TProbeBase)
};
VOSTRA_BEGIN_CLASS_INFO(TProbeBase)
VOSTRA_PROPERTY(Name)
VOSTRA_END_CLASS_INFO()

struct TProbeEntity : TProbeBase {
  // The starting values differ from what the test reads and from the readers' empty results, so a
  // property that was not set is noticed.
  std::int32_t Count = -1;
  double Price = -1;
  std::int64_t Size = -1;
  bool Active = false;
  TDateTime Created{-1};
  TCurrency Money;
  TStringList Tags;
  VOSTRA_CLASS_INFO(TProbeEntity)
};
// Money and Tags are registered although OptProperty cannot set them: their failure must come from
// the type, not from a missing name. "Double" has a getter only and so stands for a property that
// cannot be written.
VOSTRA_BEGIN_CLASS_INFO(TProbeEntity)
VOSTRA_PARENT(TProbeBase)
VOSTRA_PROPERTY(Count)
VOSTRA_PROPERTY(Price)
VOSTRA_PROPERTY(Size)
VOSTRA_PROPERTY(Active)
VOSTRA_PROPERTY(Created)
VOSTRA_PROPERTY(Money)
VOSTRA_PROPERTY(Tags)
VOSTRA_GETTER("Double", [](const TProbeEntity& e) { return e.Count * 2; })
VOSTRA_END_CLASS_INFO()

}  // namespace

TEST(JsonObj, OptPropertySetsByThePropertysType) {
  // Several members have a type other than their property's: "12" goes to an integer, "9.5" to a
  // double and "TRUE" to a bool. The property's type picks the reader. 5000000000 does not fit 32
  // bits, so Size shows that the 64-bit reader is used.
  TJSONValue json = Parse(R"({"name":"Ann","n":"12","price":"9.5","size":5000000000,
                              "on":"TRUE","at":0,"money":3})");
  TProbeEntity e;
  TJsonObj::OptProperty(json, "name", "Name", e);  // declared by the parent
  TJsonObj::OptProperty(json, "n", "Count", e);
  TJsonObj::OptProperty(json, "price", "Price", e);
  TJsonObj::OptProperty(json, "size", "Size", e);
  TJsonObj::OptProperty(json, "on", "Active", e);
  TJsonObj::OptProperty(json, "at", "Created", e);
  EXPECT_EQ(e.Name, "Ann");
  EXPECT_EQ(e.Count, 12);
  EXPECT_EQ(e.Price, 9.5);
  EXPECT_EQ(e.Size, 5'000'000'000);
  EXPECT_TRUE(e.Active);
  EXPECT_EQ(e.Created, Utc(1970, 1, 1));
  // A missing member sets the reader's empty result.
  TJsonObj::OptProperty(json, "absent", "Count", e);
  // Count was 12 before, so an absent member overwrites the property and does not leave it alone.
  EXPECT_EQ(e.Count, 0);

  // Reads the same present member each time, so only the property can be the cause of the error.
  // ADD_FAILURE throws nothing, so the handler below does not catch it.
  auto raises = [&](const char* aProperty, const char* aText) {
    try {
      TJsonObj::OptProperty(json, "money", aProperty, e);
      ADD_FAILURE() << aProperty << " did not raise";
    } catch (const Exception& ex) {
      EXPECT_EQ(ex.Message(), aText) << aProperty;
    }
  };
  raises("NoSuchProperty", kTextJsonPropertyMissing);
  raises("Money", kTextJsonPropertyUnsupported);
  raises("Tags", kTextJsonPropertyUnsupported);
  raises("Double", kTextJsonPropertyUnsupported);  // read-only
}

namespace {

// aDepth arrays, one inside the other, around aCore.
std::string Nested(int aDepth, const std::string& aCore = "") {
  // The core adds no level of its own unless it has brackets: depth 2 around nothing is [[]].
  return std::string(aDepth, '[') + aCore + std::string(aDepth, ']');
}

// aDepth objects, each the member "a" of the one around it.
std::string NestedObjects(int aDepth) {
  std::string text;
  // Starts at 1 because the innermost {} is a level too: depth 3 gives {"a":{"a":{}}}.
  for (int i = 1; i < aDepth; ++i) text += R"({"a":)";
  return text + "{}" + std::string(aDepth - 1, '}');
}

// A value aDepth levels deep, built without a parser.
TJSONValue DeepValue(int aDepth) {
  // The empty array is level 1 and each round puts one more around it. Moving matters: copying the
  // value at every step would cost more with each level, and the tests go to 100,000 levels.
  TJSONValue value = TJSONValue::array();
  for (int i = 1; i < aDepth; ++i) {
    TJSONValue outer = TJSONValue::array();
    outer.push_back(std::move(value));
    value = std::move(outer);
  }
  return value;
}

}  // namespace

TEST(JsonDepth, OutsideTextDeeperThanTheLimitIsNotJson) {
  // Arrays and objects count alike, and the outer object is a level: with kJsonMaxDepth - 1 arrays
  // inside it the text is exactly at the limit, with one more it is past it.
  struct Case {
    std::string Text;
    bool Parses;
  } cases[] = {
      {Nested(kJsonMaxDepth), true},
      {Nested(kJsonMaxDepth + 1), false},
      {R"({"v":)" + Nested(kJsonMaxDepth - 1) + "}", true},
      {R"({"v":)" + Nested(kJsonMaxDepth) + "}", false},
      {NestedObjects(kJsonMaxDepth), true},
      {NestedObjects(kJsonMaxDepth + 1), false},
      {Nested(40'000), false},
      // Deep and never closed: refused as soon as the limit is passed.
      {R"({"v":)" + std::string(1'000'000, '['), false},
      {R"({"v":)" + std::string(20'000, '{') + "}", false},
      // Brackets inside a string are text, not levels.
      {R"({"v":")" + std::string(40'000, '[') + R"("})", true},
  };
  for (const Case& c : cases) {
    // Only the start is shown on failure; some of these texts have up to a million characters.
    SCOPED_TRACE(c.Text.substr(0, 40));
    // Both entry points must agree: what TryParseJson returns as discarded, ParseJson has to throw
    // on.
    EXPECT_EQ(!TryParseJson(c.Text).is_discarded(), c.Parses);
    if (c.Parses)
      EXPECT_NO_THROW(ParseJson(c.Text));
    else
      EXPECT_ANY_THROW(ParseJson(c.Text));
  }
  try {
    ParseJson(Nested(kJsonMaxDepth + 1));
    FAIL() << "parsed";
  } catch (const EJSONException& e) {
    // Too much depth has a message of its own, distinct from a plain syntax error.
    EXPECT_EQ(e.Message(), kTextJsonTooDeep);
  }
}

TEST(JsonDepth, ReadersNeverWriteAValueNestedTooDeep) {
  TJSONValue holder = TJSONValue::object();
  // Depth is measured from the value that is written, not from the root, so "ok" can still be read
  // as text although the holder around it is one level too deep.
  holder["ok"] = DeepValue(kJsonMaxDepth);
  holder["deep"] = DeepValue(100'000);
  EXPECT_TRUE(JsonDepthWithin(holder["ok"]));
  EXPECT_FALSE(JsonDepthWithin(holder["deep"]));
  EXPECT_FALSE(JsonDepthWithin(holder));  // the holder adds a level
  // A plain number has no level and fits even a limit of 0; an array counts as one level even when
  // it is empty.
  EXPECT_TRUE(JsonDepthWithin(TJSONValue(3), 0));
  EXPECT_FALSE(JsonDepthWithin(TJSONValue::array(), 0));

  EXPECT_EQ(TJsonObj::OptString(holder, "ok"), Nested(kJsonMaxDepth));
  EXPECT_EQ(TJsonObj::OptString(holder, "deep"), "");
  EXPECT_EQ(TJsonObj::OptAsString(holder), "");
  TJSONValue list = TJSONValue::object();
  list["a"] = TJSONValue::array({"x", DeepValue(100'000)});
  // One element too deep makes the whole list null here, while OptStringArray below goes on,
  // passes "" in that element's place and returns true.
  EXPECT_FALSE(TJsonObj::OptStrings(list, "a"));
  std::vector<std::string> texts;
  EXPECT_TRUE(
      TJsonObj::OptStringArray(list, "a", [&](const std::string& t) { texts.push_back(t); }));
  EXPECT_EQ(texts, (std::vector<std::string>{"x", ""}));
  // Text that is not UTF-8 cannot be written either.
  EXPECT_EQ(JsonText(TJSONValue::array({std::string("\xff")})), std::nullopt);
}

// ParseJson builds the value from the parser's events itself; it must give
// exactly what the library's own parse gives, member order, repeated names
// and number kinds included, and fail where it fails.
TEST(JsonParse, BuildsWhatTheLibraryParses) {
  // The valid texts cover what an event-driven builder can get wrong: number kinds, closing nested
  // containers, a name given twice, and an object with many members. The others fail in different
  // places, from a missing colon to half a surrogate pair.
  const char* const texts[] = {
      R"({"a":1,"b":-2,"c":18446744073709551615,"d":1.50,"e":-0.0,"f":2e300})",
      R"({"e":1e400})",  // out of range: refused as the library refuses it
      R"({"z":"last","a":"first","m":{"k":[1,{"x":null,"y":[true,false]},[]],"e":{}}})",
      R"({"a":1,"b":2,"a":{"n":3},"b":[4]})",  // a repeated name keeps its first place
      R"([{"a":1},{"a":2,"a":3},[[[]]],"中文\u00e9\ud83d\ude00"])",
      R"({"member 1":1,"member 2":2,"member 3":3,"member 4":4,"member 5":5,"member 6":6,)"
      R"("member 7":7,"member 8":8,"member 9":9,"member 10":"ten","member 11":[11]})",
      R"("just text")",
      "42",
      "null",
      R"({"a":1,})",
      R"({"a" 1})",
      "[1,2",
      "",
      R"({"a":"\ud800"})",
      "{} trailing",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    // With the last argument false the library does not throw but returns a discarded value, which
    // is what TryParseJson is compared with.
    const TJSONValue expected = TJSONValue::parse(text, nullptr, false);
    const TJSONValue built = TryParseJson(text);
    ASSERT_EQ(built.is_discarded(), expected.is_discarded());
    if (expected.is_discarded()) {
      // Joins the exception's type and message into one text, so the comparison below demands the
      // same class as well as the same wording.
      auto raised = [](auto&& aParse) {
        try {
          aParse();
        } catch (const std::exception& e) {
          return std::string(typeid(e).name()) + ": " + e.what();
        }
        return std::string("nothing raised");
      };
      EXPECT_EQ(raised([&] { ParseJson(text); }),
                raised([&] { [[maybe_unused]] const auto parsed = TJSONValue::parse(text); }));
      continue;
    }
    EXPECT_EQ(built, expected);
    // Equality is not enough, as numbers of different kinds can compare equal, such as 1 and 1.0.
    // The written text also shows the kind and the order of the members.
    EXPECT_EQ(built.dump(), expected.dump());
  }
}
