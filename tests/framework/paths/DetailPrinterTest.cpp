/*
 * Checks how the described properties of an object are turned into text. The class-info macros
 * give TAccount and its parent their field tables, ValueOf wraps an account with its table, and
 * PrintObjectDetail writes the properties one after another. The start class decides how much of
 * the ancestry is printed, and an optional callback may write a field itself. FieldValueText is
 * checked separately on single values.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "framework/core/Exception.h"
#include "framework/manager/DetailPrintable.h"
#include "framework/manager/TitlePrintable.h"
#include "framework/rtti/ClassInfo.h"
#include "framework/rtti/FieldText.h"
#include "tests/support/Raised.h"

using namespace vostra;
using orvane::test::RaisedText;

namespace {

// Has a title besides the ToString of its base; the expected output shows that the title is
// preferred.
class TTitled : public TArcObject, public virtual ITitlePrintable {
 public:
  std::string TitleString() override { return "Title of it"; }
};

class TPlain : public TArcObject {
 public:
  std::string ToString() const override { return "plain text"; }
};

class TAccountBase {
 public:
  std::string Name = "li";
  std::string LoginPassword = "secret";
  VOSTRA_CLASS_INFO(TAccountBase)
};
VOSTRA_BEGIN_CLASS_INFO(TAccountBase)
VOSTRA_PROPERTY(Name)
VOSTRA_PROPERTY(LoginPassword)
VOSTRA_END_CLASS_INFO()

class TAccount : public TAccountBase {
 public:
  std::int32_t Count = 3;
  // Lists of zero, one and three items lead to three layouts: empty brackets, a single line, and
  // one item per line.
  TStringList None;
  TStringList One{"x"};
  TStringList Three{"a", "b", "c"};
  Ref<IArcObject> Titled = MakeRef<TTitled>();
  Ref<IArcObject> Plain = MakeRef<TPlain>();
  Ref<IArcObject> Nothing;
  bool Enabled = true;
  VOSTRA_CLASS_INFO(TAccount)
};
// The Broken getter throws each time it is read, so the printer must catch that and write an error
// mark in place of the value.
VOSTRA_BEGIN_CLASS_INFO(TAccount)
VOSTRA_PARENT(TAccountBase)
VOSTRA_PROPERTY(Count)
VOSTRA_PROPERTY(None)
VOSTRA_PROPERTY(One)
VOSTRA_PROPERTY(Three)
VOSTRA_PROPERTY(Titled)
VOSTRA_PROPERTY(Plain)
VOSTRA_PROPERTY(Nothing)
VOSTRA_PROPERTY(Enabled)
VOSTRA_GETTER("Broken", [](const TAccount&) -> std::string { throw std::runtime_error("no"); })
VOSTRA_END_CLASS_INFO()

class TUnrelated {
 public:
  std::int32_t X = 0;
  VOSTRA_CLASS_INFO(TUnrelated)
};
VOSTRA_BEGIN_CLASS_INFO(TUnrelated)
VOSTRA_PROPERTY(X)
VOSTRA_END_CLASS_INFO()

TValue ValueOf(const TAccount& aAccount) {
  // Passes the address of the caller's object, so the account must outlive the returned value.
  return TValue::Object(&aAccount, &TAccount::StaticClassInfo(), "account");
}

}  // namespace

TEST(DetailPrinter, OwnClassWithArraysInterfacesAndErrors) {
  TAccount account;
  std::string out;
  // A null class limits the output to the object's own class, so the inherited Name and
  // LoginPassword are missing. Indent 4 applies to the fields, and list items on their own lines
  // sit at 8.
  PrintObjectDetail(out, nullptr, ValueOf(account), {}, 4);
  EXPECT_EQ(out,
            "    Count : 3 ;\r\n"
            "    None : [] ;\r\n"
            "    One : [ x ] ;\r\n"
            "    Three : [\r\n"
            "        a ,\r\n"
            "        b ,\r\n"
            "        c\r\n"
            "    ] ;\r\n"
            "    Titled : interface( Title of it );\r\n"
            "    Plain : interface( plain text );\r\n"
            "    Nothing : nil ;\r\n"
            "    Enabled : True ;\r\n"
            "    Broken : [error] ;\r\n");
}

TEST(DetailPrinter, AncestorFirstAndPasswordsHidden) {
  TAccount account;
  // Text already in the buffer must survive, since printing appends to it.
  std::string out = "{\r\n";
  int printerCalls = 0;
  auto printer = [&](std::string& aBuilder, const TValue& aObject, const TFieldInfo& aField,
                     int aIndent) {
    // Counted before the name is looked at, so fields that the callback declines are included.
    ++printerCalls;
    EXPECT_NE(aField.Name, "LoginPassword") << "a secret never reaches the printer";
    // Returning false leaves the field to the default formatting.
    if (aField.Name != "Name") return false;
    // The value arrives with the class that declares Name, not TAccount, matching the object type
    // that the getter used below belongs to.
    EXPECT_EQ(aObject.ClassInfo(), &TAccountBase::StaticClassInfo());
    aBuilder += "<" + std::get<std::string>(aField.Get(aObject.Obj())) + ">";
    return true;
  };
  // A negative indent gives no indentation at all: the expected lines start at column zero.
  PrintObjectDetail(out, &TAccountBase::StaticClassInfo(), ValueOf(account), printer, -3);
  EXPECT_EQ(out.rfind("{\r\nName : <li> ;\r\nLoginPassword : ****** ;\r\nCount : 3 ;\r\n", 0), 0u)
      << out;
  EXPECT_EQ(out.find("secret"), std::string::npos);
  // Name from the parent plus the nine properties of TAccount, Broken included, make 10.
  EXPECT_EQ(printerCalls, 10) << "every property but the password";
}

TEST(DetailPrinter, RefusesObjectsWithoutClassAndForeignClasses) {
  TAccount account;
  std::string out;
  EXPECT_EQ(
      RaisedText([&] { PrintObjectDetail(out, &TUnrelated::StaticClassInfo(), ValueOf(account)); }),
      "aClass 不是 aObject 的父类类型");
  EXPECT_EQ(RaisedText([&] { PrintObjectDetail(out, nullptr, TValue::Text("x")); }),
            "aObject 没有类类型");
  EXPECT_EQ(
      RaisedText([&] { PrintObjectDetail(out, nullptr, TValue::Object(&account, nullptr, "")); }),
      "aObject 没有类类型");
  // All three refusals happen before anything is written.
  EXPECT_EQ(out, "");
}

// Worked values: raw currency 125000 counts ten-thousandths and gives 12.5; 86400 + 3661 seconds
// is one day plus 01:01:01. Milliseconds appear in the 5 ms case but not for a whole second, and
// the map prints a before k although k was given first.
TEST(DetailPrinter, ValueTexts) {
  struct Case {
    TFieldValue value;
    const char* text;
  } cases[] = {
      {TFieldValue(1.5), "1.5"},
      {TFieldValue(0.1), "0.1"},
      {TFieldValue(std::int64_t{-9000000000}), "-9000000000"},
      {TFieldValue(TCurrency::FromRaw(125000)), "12.5"},
      {TFieldValue(TDateTime::FromUnixSeconds(86400 + 3661)), "1970-01-02 01:01:01"},
      {TFieldValue(TDateTime::FromUnixMs(5)), "1970-01-01 00:00:00.005"},
      {TFieldValue(TBytes{1, 255}), "[1, 255]"},
      {TFieldValue(TStringMap{{"k", "v"}, {"a", "b"}}), "[a=b, k=v]"},
      {TFieldValue(false), "False"},
      {TFieldValue(), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FieldValueText(c.value), c.text);
}
