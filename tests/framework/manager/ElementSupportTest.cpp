/*
 * Checks the base class for element supports: how it turns a listing request into a call of the
 * support's hook, and how it turns the hook's answer into a visitor or an error. A table drives
 * first listings and continuations through the manager, while the later tests call a support
 * directly with paths and snapshots that do not fit. The scripted support records its calls, so a
 * test can tell a request refused beforehand from one the hook answered badly. Continuations start
 * from a snapshot of an earlier listing, built by Info.
 */
#include <climits>
#include <optional>

#include "tests/framework/manager/ManagerFixture.h"

using namespace manager_test;

namespace {

using TListMode = TElementManagerSupportBase::TListMode;
using Script = TScriptedSupport::Script;

enum class Op { List, New, More, Page };

struct ListCase {
  const char* Name;
  bool New, More, Page;
  // The support's own page size. With 0 here and no option, the hook is asked for 20 items.
  int SupportCount;
  // A size of 0 falls back to the support's own, so 0 over 7 asks for 7. A size of 1 is taken as
  // it is.
  std::optional<int> OptionCount;  // page size of the option; none: no option
  Op Call;
  int PageArg;  // for Op::Page
  Script Answer;
  // What the hook was asked (no call expected when CalledMode is empty).
  std::optional<TListMode> CalledMode;
  int CalledPage;
  int CalledCount;
  // The item to continue from: "a", the first of the snapshot, for new data and "c", the last, for
  // more. It is empty for first listings and pages.
  const char* CalledAnchor;
  // The outcome: a visitor when Code is 0.
  std::uint32_t Code;
};

class ElementSupportTest : public ManagerTest {
 protected:
  // A snapshot of an earlier listing of a, b, c on page 2 of 5.
  IVisitorInfo Info(const Ref<IListOption>& aOption, const Ref<IResType>& aType = nullptr) {
    std::vector<IResId> ids;
    // Another type gives a snapshot that does not belong to a product support.
    const Ref<IResType> type = aType ? aType : FTypes.Product;
    for (const char* id : {"a", "b", "c"}) ids.push_back(Id(type, id));
    return MakeRef<TVisitorInfo>(
        MakeRef<TArrayResVisitor>(StorePath(), type, aOption, true, 2, 5, ids));
  }
};

}  // namespace

TEST_F(ElementSupportTest, ListingTable) {
  // Page 0 of 3, so the visitor has to report that there is more.
  const Script twoItems{.Ids = {"p1", "p2"}, .CurrPage = 0, .TotalPage = 3};
  // A hook result of 1 means too much data only when new items were asked for, and then
  // ecDataTooMuch replaces the hook's own error. From a first listing or from more it is a plain
  // failure. A result of 2 keeps the hook's error, or gives ecOtherError if there is none.
  const ListCase cases[] = {
      {"default page size", false, false, false, 0, std::nullopt, Op::List, 0, twoItems,
       TListMode::List, 0, 20, "", 0},
      {"option page size", false, false, false, 0, 5, Op::List, 0, twoItems, TListMode::List, 0, 5,
       "", 0},
      {"option of 0 keeps the support's size", false, false, false, 7, 0, Op::List, 0, twoItems,
       TListMode::List, 0, 7, "", 0},
      {"option of 1 is used", false, false, false, 7, 1, Op::List, 0, twoItems, TListMode::List, 0,
       1, "", 0},
      {"new anchors on the first item", true, false, false, 10, 4, Op::New, 0, twoItems,
       TListMode::New, 0, 4, "a", 0},
      {"more anchors on the last item", false, true, false, 10, std::nullopt, Op::More, 0, twoItems,
       TListMode::More, 0, 10, "c", 0},
      {"more on a paging-only support is the next page", false, false, true, 10, std::nullopt,
       Op::More, 0, twoItems, TListMode::Page, 3, 10, "", 0},
      {"page", false, false, true, 10, 6, Op::Page, 4, twoItems, TListMode::Page, 4, 6, "", 0},
      {"negative page counts as 0", false, false, true, 10, std::nullopt, Op::Page, -3, twoItems,
       TListMode::Page, 0, 10, "", 0},
      {"too much new data replaces the hook's error", true, false, false, 10, std::nullopt, Op::New,
       0, Script{.Result = 1, .HookErrorCode = ecHttpTimeOut}, TListMode::New, 0, 10, "a",
       ecDataTooMuch},
      {"1 from a first listing is a failure", false, false, false, 10, std::nullopt, Op::List, 0,
       Script{.Result = 1}, TListMode::List, 0, 10, "", ecOtherError},
      {"1 from more is a failure", false, true, false, 10, std::nullopt, Op::More, 0,
       Script{.Result = 1}, TListMode::More, 0, 10, "c", ecOtherError},
      {"failure keeps the hook's error", false, false, true, 10, std::nullopt, Op::Page, 1,
       Script{.Result = 2, .HookErrorCode = ecHttpTimeOut}, TListMode::Page, 1, 10, "",
       ecHttpTimeOut},
      {"failure without an error", false, false, false, 10, std::nullopt, Op::List, 0,
       Script{.Result = 2}, TListMode::List, 0, 10, "", ecOtherError},
      {"hook raises", false, false, false, 10, std::nullopt, Op::List, 0, Script{.Raise = true},
       TListMode::List, 0, 10, "", ecOtherError},
      {"hook answers an id of another type", false, false, false, 10, std::nullopt, Op::List, 0,
       Script{.ForeignId = true}, TListMode::List, 0, 10, "", ecOtherError},
      {"new disabled", false, true, true, 10, std::nullopt, Op::New, 0, twoItems, std::nullopt, 0,
       0, "", ecInnerError},
      {"more and page disabled", true, false, false, 10, std::nullopt, Op::More, 0, twoItems,
       std::nullopt, 0, 0, "", ecInnerError},
      {"page disabled", true, true, false, 10, std::nullopt, Op::Page, 0, twoItems, std::nullopt, 0,
       0, "", ecInnerError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new support for each row, so its list of calls starts empty and the switches of one row do
    // not reach the next.
    auto support = MakeRef<TScriptedSupport>(FTypes, c.New, c.More, c.Page, c.SupportCount);
    support->SetScript(c.Answer);
    Manager()->RegisterSupport(FTypes.Product, support);
    Ref<IListOption> option;
    // Without a size the option stays null, which is a different case from an option whose size is
    // 0.
    if (c.OptionCount) option = MakeRef<TPageOption>(*c.OptionCount);
    const IVisitorInfo info = Info(option);

    Ref<IError> error;
    Ref<IResVisitor> visitor;
    switch (c.Call) {
      case Op::List: visitor = Manager()->List(StorePath(), FTypes.Product, option, &error); break;
      case Op::New: visitor = Manager()->ListNew(info, &error); break;
      case Op::More: visitor = Manager()->ListMore(info, &error); break;
      case Op::Page: visitor = Manager()->ListPage(info, c.PageArg, &error); break;
    }
    // Done before the checks, because a failing ASSERT leaves the function and the support would
    // stay registered.
    Manager()->UnRegisterSupport(FTypes.Product, support);

    const auto calls = support->Calls();
    if (c.CalledMode) {
      // Has to be an ASSERT, since the lines after it read calls[0].
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_EQ(calls[0].Mode, *c.CalledMode);
      EXPECT_EQ(calls[0].Page, c.CalledPage);
      EXPECT_EQ(calls[0].Count, c.CalledCount);
      EXPECT_EQ(calls[0].Anchor, c.CalledAnchor);
      // The hook sees the option's object: the caller's for a first listing,
      // the snapshot's copy for a continuation.
      const Ref<IListOption> passed = c.Call == Op::List ? option : info->Option();
      EXPECT_EQ(calls[0].Option, passed ? passed->GetObject() : nullptr);
    } else {
      EXPECT_TRUE(calls.empty());
    }
    EXPECT_EQ(CodeOf(error), c.Code);
    // A row that expects an error must not get a visitor as well, and then there is nothing
    // further to compare.
    if (c.Code != 0) {
      EXPECT_FALSE(visitor);
      continue;
    }
    ASSERT_TRUE(visitor);
    EXPECT_TRUE(TResPath::Equal(visitor->Path(), StorePath()));
    EXPECT_TRUE(TResTypeUtils::Equal(visitor->Typ(), FTypes.Product));
    EXPECT_EQ(visitor->Option(), c.Call == Op::List ? option : info->Option());
    EXPECT_EQ(Items(visitor), (std::vector<std::string>{"p1", "p2"}));
    EXPECT_EQ(visitor->CurrPage(), 0);
    EXPECT_EQ(visitor->TotalPage(), 3);
    EXPECT_TRUE(visitor->HasMore());
  }
}

TEST_F(ElementSupportTest, DefaultHookListsNothing) {
  // Overrides the two path checks and nothing else, so the listing runs into the hook of the base
  // class.
  class TBare : public TElementManagerSupportBase {
   public:
    using TElementManagerSupportBase::TElementManagerSupportBase;
    bool IsListPath(const IResPath& aPath) override { return TResPath::IsRoot(aPath); }
    bool IsElementPath(const IResPath&) override { return false; }
  };
  Ref<IManagerSupport> support = MakeRef<TBare>(FTypes.Product, false, false, false, 0);
  Ref<IError> error;
  Ref<IResVisitor> visitor = support->List(TResPath::Root(), nullptr, &error);
  // An empty listing is a success: the caller gets a visitor with no items instead of null, and no
  // error.
  ASSERT_TRUE(visitor);
  EXPECT_FALSE(error);
  EXPECT_EQ(visitor->Count(), 0);
  EXPECT_EQ(visitor->CurrPage(), 0);
  EXPECT_EQ(visitor->TotalPage(), 0);
  EXPECT_FALSE(visitor->HasMore());
}

TEST_F(ElementSupportTest, PathsAndSnapshotsThatDoNotFit) {
  auto support = MakeRef<TScriptedSupport>(FTypes, true, true, true, 10);
  // The interface is called directly, so the checks seen here are those of the support and not the
  // manager's.
  Ref<IManagerSupport> intf = support;
  Ref<IError> error;

  // Nil path: parameter error; a path that is not a list path: nothing, silently.
  EXPECT_FALSE(intf->List(nullptr, nullptr, &error));
  EXPECT_EQ(CodeOf(error), ecParamError);
  // Cleared so that the code of the previous call cannot pass for a result of the next one, which
  // is expected to report nothing.
  error = nullptr;
  EXPECT_FALSE(intf->List(TResPath::Root(), nullptr, &error));
  EXPECT_FALSE(error);

  // A snapshot that is nil or of another type is refused by every continuation.
  const IVisitorInfo storeInfo = Info(nullptr, FTypes.Store);
  for (const IVisitorInfo& info : {IVisitorInfo(), storeInfo}) {
    for (int op = 0; op < 3; ++op) {
      error = nullptr;
      Ref<IResVisitor> visitor = op == 0   ? intf->ListNew(info, &error)
                                 : op == 1 ? intf->ListMore(info, &error)
                                           : intf->ListPage(info, 1, &error);
      EXPECT_FALSE(visitor);
      EXPECT_EQ(CodeOf(error), ecParamError) << "op " << op;
    }
  }
  // A snapshot of a listing under a path this support does not list under.
  auto foreignParent = MakeRef<TResPath>(std::vector<IResId>{Id(FTypes.Folder, "f")});
  // The type fits this time but the parent is a folder. As with List, a path the support does not
  // list under gives neither a visitor nor an error.
  auto foreign = MakeRef<TVisitorInfo>(MakeRef<TArrayResVisitor>(
      foreignParent, FTypes.Product, nullptr, false, 0, 1, std::vector<IResId>{}));
  error = nullptr;
  EXPECT_FALSE(intf->ListPage(foreign, 1, &error));
  EXPECT_FALSE(error);
  // All the refusals above happened before the hook was reached.
  EXPECT_TRUE(support->Calls().empty());
}

TEST_F(ElementSupportTest, PreloadValidityAndTitleOnlyForOwnElements) {
  auto support = MakeRef<TScriptedSupport>(FTypes, false, false, false, 10);
  Ref<IManagerSupport> intf = support;
  const IResPath element = ProductPath("p1");
  // A product id where this support has no elements (directly under the root).
  const IResPath stray = MakeRef<TResPath>(std::vector<IResId>{Id(FTypes.Product, "p1")});

  for (const IResPath& path : {IResPath(), TResPath::Root(), StorePath(), stray}) {
    intf->Preload(path);
    // The support is set to answer "invalid" here and to offer a titled element below. If either
    // were consulted for a path that is not its element, the result would show it.
    support->FValid = false;
    EXPECT_TRUE(intf->IsValid(path)) << "not an element: always valid";
    support->FElement = MakeRef<TTitled>("never");
    EXPECT_EQ(intf->Title(path), "");
  }
  // Preload ran for all four paths without reaching the hook.
  EXPECT_TRUE(support->FPreloaded.empty());

  Ref<IError> error;
  intf->Preload(element, &error);
  EXPECT_FALSE(error);
  ASSERT_EQ(support->FPreloaded.size(), 1u);
  EXPECT_TRUE(TResPath::Equal(support->FPreloaded[0], element));
  // The exception is caught inside Preload and handed back through the error argument. The earlier
  // call left that argument empty, so the code checked next comes from this call.
  support->FPreloadRaises = true;
  intf->Preload(element, &error);
  EXPECT_EQ(CodeOf(error), ecOtherError) << "a raising preload comes back as an error";

  support->FValid = false;
  EXPECT_FALSE(intf->IsValid(element));
  support->FValid = true;
  EXPECT_TRUE(intf->IsValid(element));

  support->FElement = MakeRef<TTitled>("Shoe");
  EXPECT_EQ(intf->Title(element), "Shoe");
  // The element is found but offers no title, which gives the same empty text as no element at
  // all.
  support->FElement = MakeRef<TPlainOption>();
  EXPECT_EQ(intf->Title(element), "") << "an element without a title";
  support->FElement = nullptr;
  EXPECT_EQ(intf->Title(element), "");
}

// This support can only page, so more is asked for as the snapshot's page plus one: page 2 leads
// to page 3 in the table above. For INT_MAX that sum would overflow a signed int, so the request
// has to be refused first.
TEST_F(ElementSupportTest, MoreAfterTheLastRepresentablePageIsRefused) {
  auto support = MakeRef<TScriptedSupport>(FTypes, false, false, true, 10);
  const IVisitorInfo last = MakeRef<TVisitorInfo>(MakeRef<TArrayResVisitor>(
      StorePath(), FTypes.Product, nullptr, true, INT_MAX, -1, std::vector<IResId>{}));
  Ref<IError> error;
  EXPECT_FALSE(Ref<IManagerSupport>(support)->ListMore(last, &error));
  EXPECT_EQ(CodeOf(error), ecParamError);
  EXPECT_TRUE(support->Calls().empty()) << "no page after it to ask for";
}
