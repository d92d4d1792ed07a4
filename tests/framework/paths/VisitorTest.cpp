/*
 * Builds paged lists of resource ids, seen as paths under one parent, and checks how they are
 * walked, asked for further pages, snapshotted and merged, with the small path helpers at the end.
 * The fixture supplies the resource types, a parent path of one store id, and short ways to make
 * product ids and visitors. The tests speak to a visitor through its interface, and the array
 * class behind it is named just to construct one or to read its paths without moving it. Position
 * matters throughout: a snapshot moves the visitor it reads, while a merge leaves its inputs where
 * they stood.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "framework/arc/ArcClasses.h"
#include "framework/core/Exception.h"
#include "framework/manager/ListCountOption.h"
#include "framework/manager/VisitorInfo.h"
#include "framework/manager/support/ArrayResVisitor.h"
#include "framework/manager/utils/ResPathUtils.h"
#include "framework/manager/utils/ResUtils.h"
#include "tests/support/Raised.h"
#include "tests/support/TestPageOption.h"
#include "tests/support/TestResTypes.h"

using namespace vostra;
using orvane::test::RaisedText;
using orvane::test::TestResTypes;

namespace {

using orvane::test::TPageOption;

// Googletest makes a new fixture object for each test, so a visitor moved in one test cannot
// affect another.
class VisitorTest : public ::testing::Test {
 protected:
  IResId Product(std::string aText) { return MakeRef<TResId>(FTypes.Product, std::move(aText)); }
  // The visitor gets no option, a has-more flag of false and -1 for both page numbers, which
  // stands for unknown pages. Tests that care about those values construct their visitor directly.
  Ref<IResVisitor> Visitor(std::vector<std::string> aIds, IResPath aParent = nullptr) {
    std::vector<IResId> ids;
    for (auto& text : aIds) ids.push_back(Product(text));
    // A null aParent selects the fixture's store path, so a caller names a parent just when it has
    // to differ.
    return MakeRef<TArrayResVisitor>(aParent ? aParent : FParent, FTypes.Product, nullptr, false,
                                     -1, -1, ids);
  }
  // The last id texts of a visitor's items, in order; the position is kept.
  static std::vector<std::string> Items(const Ref<IResVisitor>& aVisitor) {
    // The paths are read from the array and not by Move, so a test can list the items first and
    // still check the position afterwards.
    std::vector<std::string> out;
    for (const auto& path : ObjectOf<TArrayResVisitor>(aVisitor)->PathArray())
      out.push_back(path->Last()->Id());
    return out;
  }

  TestResTypes FTypes;
  // This initialiser reads FTypes, so FTypes has to be declared before it: members are initialised
  // in order of declaration.
  IResPath FParent = MakeRef<TResPath>(std::vector<IResId>{MakeRef<TResId>(FTypes.Store, "s1")});
};

}  // namespace

TEST_F(VisitorTest, HasMoreFollowsThePagesWhenBothAreKnown) {
  // With both numbers known, pages count from zero and the flag is ignored: page 1 of 3 has more
  // because 1 + 1 < 3, page 2 of 3 has none because 3 < 3 is false. If either number is -1, the
  // passed flag is the answer. In the INT_MAX row, adding one to the current page would overflow,
  // so the comparison must not be made that way.
  struct Case {
    int currPage, totalPage;
    bool passed, expected;
  } cases[] = {
      {1, 3, false, true},
      {2, 3, true, false},
      {0, 1, true, false},
      {0, 0, true, false},
      {-1, 3, true, true},
      {1, -1, false, false},
      {-1, -1, true, true},
      // Page numbers come from servers: the last representable page has no next one.
      {INT_MAX, INT_MAX, true, false},
  };
  for (const auto& c : cases) {
    Ref<IResVisitor> v = MakeRef<TArrayResVisitor>(FParent, FTypes.Product, nullptr, c.passed,
                                                   c.currPage, c.totalPage, std::vector<IResId>{});
    EXPECT_EQ(v->HasMore(), c.expected)
        << c.currPage << "/" << c.totalPage << " passed " << c.passed;
    // The numbers are handed back unchanged, -1 included, even where they played no part in
    // HasMore.
    EXPECT_EQ(v->CurrPage(), c.currPage);
    EXPECT_EQ(v->TotalPage(), c.totalPage);
  }
}

TEST_F(VisitorTest, ItemsArePathsUnderTheParentAndMoveKeepsBounds) {
  Ref<IListOption> option = MakeRef<TPageOption>(5);
  IListResId ids = MakeListResId(3);
  ids->Obj() = {Product("a"), Product("b"), Product("c")};
  Ref<IResVisitor> v =
      MakeRef<TArrayResVisitor>(FParent, FTypes.Product, option, true, -1, -1, ids);
  // The visitor hands out the very option object it was given; a snapshot clones it instead.
  EXPECT_EQ(v->Option(), option);
  EXPECT_TRUE(TResPath::Equal(v->Path(), FParent));
  ASSERT_EQ(v->Count(), 3);
  // A new visitor with items already stands on the first one, before any Move.
  EXPECT_TRUE(TResPath::Equal(v->Current(), FParent->Append(ids->Obj()[0])));

  // The steps run in order on one visitor, so a refused move must show the item of the step
  // before. Position 3 equals the count and -1 lies below the first, so both return false and
  // leave "c" current.
  struct Step {
    int pos;
    bool moved;
    const char* current;
  } steps[] = {{2, true, "c"}, {3, false, "c"}, {-1, false, "c"}, {0, true, "a"}, {1, true, "b"}};
  for (const auto& s : steps) {
    EXPECT_EQ(v->Move(s.pos), s.moved) << s.pos;
    EXPECT_EQ(v->Current()->Last()->Id(), s.current) << s.pos;
    EXPECT_TRUE(v->Current()->HasPrefix(FParent));
  }

  // A list reference that holds nothing is accepted as an empty list. Such a visitor has no
  // current item, and even a move to position 0 is refused.
  Ref<IResVisitor> empty =
      MakeRef<TArrayResVisitor>(FParent, FTypes.Product, nullptr, false, 0, 0, IListResId());
  EXPECT_EQ(empty->Count(), 0);
  EXPECT_EQ(empty->Current(), nullptr);
  EXPECT_FALSE(empty->Move(0));
}

TEST_F(VisitorTest, ConstructionRefusesBadArguments) {
  // A valid id in itself, but of the store type, so it does not fit a visitor of products.
  IResId store = MakeRef<TResId>(FTypes.Store, "x");
  const std::vector<IResId> none;
  // A row spoils one argument and keeps the others valid, so the error can come from that argument
  // alone. In the "nil id" row the null follows a good id, which shows that checking the first
  // element is not enough.
  struct Case {
    const char* name;
    std::function<void()> make;
  } cases[] = {
      {"nil path",
       [&] { MakeRef<TArrayResVisitor>(nullptr, FTypes.Product, nullptr, false, 0, 0, none); }},
      {"nil type",
       [&] { MakeRef<TArrayResVisitor>(FParent, nullptr, nullptr, false, 0, 0, none); }},
      {"nil id",
       [&] {
         MakeRef<TArrayResVisitor>(FParent, FTypes.Product, nullptr, false, 0, 0,
                                   std::vector<IResId>{Product("a"), nullptr});
       }},
      {"id of another type",
       [&] {
         MakeRef<TArrayResVisitor>(FParent, FTypes.Product, nullptr, false, 0, 0,
                                   std::vector<IResId>{store});
       }},
  };
  // The four refusals share one message, so the row's name is needed to tell which of them failed.
  for (const auto& c : cases) EXPECT_EQ(RaisedText(c.make), "参数错误") << c.name;
}

TEST_F(VisitorTest, SnapshotTakesFirstLastAndAClonedOption) {
  Ref<IListOption> option = MakeRef<TPageOption>(7);
  std::vector<IResId> ids{Product("a"), Product("b"), Product("c")};
  Ref<IResVisitor> v = MakeRef<TArrayResVisitor>(FParent, FTypes.Product, option, false, 2, 5, ids);
  // Building the snapshot moves v: it starts at "a" and ends at "c". Code that still needs its
  // place in the visitor must note it beforehand and move back.
  IVisitorInfo info = MakeRef<TVisitorInfo>(v);
  EXPECT_TRUE(TResPath::Equal(info->Path(), FParent));
  EXPECT_EQ(info->Typ(), FTypes.Product);
  ASSERT_TRUE(info->Option());
  EXPECT_NE(info->Option(), option) << "a clone, not the visitor's option";
  // The clone must carry the setting over, not merely be another object of the same type.
  EXPECT_EQ(RefCast<IListCountOption>(info->Option())->CountPerPage(), 7);
  EXPECT_EQ(info->First()->Last()->Id(), "a");
  // The first Last() is the snapshot's last item, a path; the second is the last id within that
  // path.
  EXPECT_EQ(info->Last()->Last()->Id(), "c");
  EXPECT_EQ(info->CurrPage(), 2);
  EXPECT_EQ(v->Current()->Last()->Id(), "c") << "the visitor is left at its last item";

  // With no items there is no first or last path, and a missing option stays null; none of this
  // raises an error.
  IVisitorInfo empty = MakeRef<TVisitorInfo>(Visitor({}));
  EXPECT_EQ(empty->First(), nullptr);
  EXPECT_EQ(empty->Last(), nullptr);
  EXPECT_EQ(empty->Option(), nullptr);

  EXPECT_EQ(RaisedText([] { MakeRef<TVisitorInfo>(nullptr); }), "值不能为nil");
}

TEST_F(VisitorTest, MergeKeepsOldItemsThenAddsNewOnes) {
  Ref<IListOption> option = MakeRef<TPageOption>(3);
  Ref<IResVisitor> left = Visitor({"A", "B"});
  Ref<IResVisitor> right = Visitor({"B", "C"});
  // Moved off the starting position on purpose: a merge that walked its input and reset it to 0
  // would otherwise go unnoticed.
  left->Move(1);
  // "B" is in both inputs and keeps its place from the left one. The option, the flag and the page
  // numbers of the result come from these arguments, not from the inputs.
  Ref<IResVisitor> merged = TResUtils::MergeVisitor(left, right, option, true, 1, 2);
  ASSERT_TRUE(merged);
  EXPECT_EQ(Items(merged), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_TRUE(TResPath::Equal(merged->Path(), FParent));
  EXPECT_EQ(merged->Option(), option);
  // The flag passed in was true, but both pages are known and 1 + 1 < 2 is false, so the numbers
  // win.
  EXPECT_FALSE(merged->HasMore()) << "page 1 of 2 is the last";
  EXPECT_EQ(left->Current()->Last()->Id(), "B") << "inputs keep their positions";

  // Items differing only in letter case are different items.
  EXPECT_EQ(
      Items(TResUtils::MergeVisitor(Visitor({"a"}), Visitor({"A", "a"}), nullptr, false, -1, -1)),
      (std::vector<std::string>{"a", "A"}));
  EXPECT_EQ(Items(TResUtils::MergeVisitor(Visitor({}), Visitor({"x"}), nullptr, false, -1, -1)),
            (std::vector<std::string>{"x"}));

  IResPath otherParent =
      MakeRef<TResPath>(std::vector<IResId>{MakeRef<TResId>(FTypes.Store, "s2")});
  // Same parent and no items, so the item type is the one thing that can make this visitor unfit
  // for a merge.
  Ref<IResVisitor> ofStores = MakeRef<TArrayResVisitor>(FParent, FTypes.Store, nullptr, false, -1,
                                                        -1, std::vector<IResId>{});
  // Inputs that do not belong together give null and raise nothing, so callers must test the
  // result. The parent, the item type and a missing right side are tried in turn.
  EXPECT_EQ(TResUtils::MergeVisitor(left, Visitor({"C"}, otherParent), nullptr, false, -1, -1),
            nullptr);
  EXPECT_EQ(TResUtils::MergeVisitor(left, ofStores, nullptr, false, -1, -1), nullptr);
  EXPECT_EQ(TResUtils::MergeVisitor(left, nullptr, nullptr, false, -1, -1), nullptr);
}

TEST_F(VisitorTest, PathUtilities) {
  // Two ids: the store "s1" at index 0 and the product "p" at index 1.
  IResPath path = FParent->Append(Product("p"));
  EXPECT_EQ(TResPathUtils::CountOf(nullptr), 0);
  EXPECT_EQ(TResPathUtils::CountOf(path), 2);
  EXPECT_TRUE(TResPathUtils::IsRootPrefix(path, 0));
  EXPECT_FALSE(TResPathUtils::IsRootPrefix(path, 1));
  EXPECT_FALSE(TResPathUtils::IsRootPrefix(nullptr, 0));
  EXPECT_TRUE(TResPathUtils::IsRootPath(TResPath::Root()));
  EXPECT_FALSE(TResPathUtils::IsRootPath(path));
  EXPECT_FALSE(TResPathUtils::IsRootPath(nullptr));
  // Index 2 equals the count and is the first one past the end. It gives false, as do -1 and a
  // null type, so callers need no range check of their own.
  struct Case {
    int index;
    Ref<IResType> type;
    bool is;
  } cases[] = {{0, FTypes.Store, true},    {1, FTypes.Product, true}, {1, FTypes.Store, false},
               {2, FTypes.Product, false}, {-1, FTypes.Store, false}, {0, nullptr, false}};
  for (const auto& c : cases)
    EXPECT_EQ(TResPathUtils::IsTypeAt(path, c.index, c.type), c.is) << c.index;
  EXPECT_FALSE(TResPathUtils::IsTypeAt(nullptr, 0, FTypes.Store));
}
