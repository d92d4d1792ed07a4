/*
 * Checks the text a support prints for an element through Detail. A scripted support hands out the
 * element a test gives it, and Detail turns it into one line per registered property, the object's
 * own text, or an empty string when nothing can be printed. The log tests use the same setup with
 * a running log to see how failures are reported. The class tables below decide what appears and
 * in what order.
 */
#include "framework/manager/DetailPrintable.h"
#include "framework/rtti/ClassInfo.h"
#include "tests/framework/log/LogFixture.h"
#include "tests/framework/manager/ManagerFixture.h"

using namespace manager_test;

namespace {

class TContactBase : public TArcObject {
 public:
  // Registered in the base's table, yet absent from the expected text: Detail prints the
  // properties of the element's own class, not inherited ones.
  std::string Inherited = "not shown";
  VOSTRA_ARC_CLASS_INFO(TContactBase)
};
VOSTRA_BEGIN_CLASS_INFO(TContactBase)
VOSTRA_PROPERTY(Inherited)
VOSTRA_END_CLASS_INFO()

class TContact : public TContactBase {
 public:
  std::string Name = "Li Wei";
  std::int32_t Orders = 3;
  TStringMap Tags{{"city", "Ningbo"}, {"vip", "yes"}};
  TStringMap NoTags;
  TStringList Mails{"a@x.test", "b@x.test"};
  TStringList NoMails;
  bool Active = true;
  // Printed as six asterisks although the value has seven characters, so neither the text nor its
  // length shows.
  std::string MailPassword = "hunter2";
  // An object property is printed as its class name, TTitled, and not by its title.
  Ref<IArcObject> Owner = MakeRef<TTitled>("owner");
  VOSTRA_ARC_CLASS_INFO(TContact)
};
// Properties are printed in the order of this table, so moving an entry changes the expected text.
// The Broken getter throws on purpose, to show that one failing property does not end the listing.
VOSTRA_BEGIN_CLASS_INFO(TContact)
VOSTRA_PARENT(TContactBase)
VOSTRA_PROPERTY(Name)
VOSTRA_PROPERTY(Orders)
VOSTRA_PROPERTY(Tags)
VOSTRA_PROPERTY(NoTags)
VOSTRA_PROPERTY(Mails)
VOSTRA_PROPERTY(NoMails)
VOSTRA_PROPERTY(Active)
VOSTRA_PROPERTY(MailPassword)
VOSTRA_PROPERTY(Owner)
VOSTRA_GETTER("Broken",
              [](const TContact&) -> std::string { throw std::runtime_error("no such order"); })
VOSTRA_END_CLASS_INFO()

class TOwnDetail : public TArcObject, public virtual IDetailPrintable {
 public:
  std::string DetailString() override { return "{\r\n    own\r\n}"; }
};

// An element whose content is a plain text, not an object.
class TTextOnly : public TArcObject {
 public:
  TValue ToValue() override { return TValue::Text("just text"); }
};

class DetailTest : public ManagerTest {
 protected:
  // The element stays set in FSupport after the call, so a later direct Detail call still finds
  // it.
  std::string DetailOf(Ref<IArcObject> aElement) {
    FSupport->FElement = std::move(aElement);
    return FIntf->Detail(ProductPath("p1"));
  }
  Ref<TScriptedSupport> FSupport = MakeRef<TScriptedSupport>(FTypes, false, false, false, 10);
  // The same object seen through its interface. It has to stay declared after FSupport, because
  // its initialiser reads that member.
  Ref<IManagerSupport> FIntf = FSupport;
};

}  // namespace

TEST_F(DetailTest, OwnPropertiesOnePerLine) {
  EXPECT_EQ(DetailOf(MakeRef<TContact>()),
            "    Name : Li Wei ;\r\n"
            "    Orders : 3 ;\r\n"
            "    Tags : \r\n"
            "    [\r\n"
            "        'city' : 'Ningbo' ;\r\n"
            "        'vip' : 'yes' ;\r\n"
            "    ] ;\r\n"
            "    NoTags : [] ;\r\n"
            "    Mails : \r\n"
            "    [\r\n"
            "        'a@x.test' ;\r\n"
            "        'b@x.test' ;\r\n"
            "    ] ;\r\n"
            "    NoMails : [] ;\r\n"
            "    Active : True ;\r\n"
            "    MailPassword : ****** ;\r\n"
            "    Owner : TTitled ;\r\n"
            "    Broken : [error] ;\r\n");
}

// Runs the set-up of DetailTest first and stops the log before that fixture is torn down.
class DetailLogTest : public orvane::test::LogFixtureOf<DetailTest> {};

TEST_F(DetailLogTest, APropertyThatCannotBeReadIsLogged) {
  // No level is given, so lolWorn applies and the record has to be a warning or an error to show
  // up.
  TLog::Start({"Orvane", "-LogToMode:File"});
  EXPECT_NE(DetailOf(MakeRef<TContact>()).find("Broken : [error] ;"), std::string::npos);
  TLog::Stop();
  EXPECT_NE(LogText().find("property Broken could not be read: runtime_error: no such order"),
            std::string::npos)
      << LogText();
}

TEST_F(DetailLogTest, AnElementThatCannotBeFetchedIsLoggedAtDebugLevel) {
  TLog::Start({"Orvane", "-LogToMode:File", "-LogOutLevel:Debug"});
  FSupport->FElementRaises = true;
  EXPECT_EQ(DetailOf(MakeRef<TContact>()), "");
  TLog::Stop();
  // The log writes the path's backslashes doubled.
  EXPECT_NE(LogText().find(":p1 not printed: runtime_error: cannot read"), std::string::npos)
      << LogText();
}

TEST_F(DetailTest, PrintableTextAndFailures) {
  EXPECT_EQ(DetailOf(MakeRef<TOwnDetail>()), "{\r\n    own\r\n}");
  EXPECT_EQ(DetailOf(MakeRef<TTextOnly>()), "just text");
  EXPECT_EQ(DetailOf(MakeRef<TPlainOption>()), "") << "an object without a class table";
  EXPECT_EQ(DetailOf(nullptr), "");
  FSupport->FElementRaises = true;
  EXPECT_EQ(DetailOf(MakeRef<TContact>()), "") << "a raising element lookup";
  FSupport->FElementRaises = false;
  // A printable element is in place again, so the empty results that follow can come only from the
  // paths.
  FSupport->FElement = MakeRef<TContact>();
  EXPECT_EQ(FIntf->Detail(nullptr), "");
  EXPECT_EQ(FIntf->Detail(StorePath()), "") << "not an element of this support";
  EXPECT_EQ(FIntf->Detail(StorePath()->Append(Id(FTypes.Folder, "p1"))), "");
}
