/*
 * Checks resource paths, ordered lists of ids that grow from a shared empty root. The fixture
 * builds three paths, each extending the one before, and the tests compare the results of Parent,
 * Prefix, HasPrefix and Append with them. TResPath::Equal compares by value, while EXPECT_EQ on
 * two references compares pointers and so shows where an object is shared instead of rebuilt. Text
 * form, hashing and hashing from several threads are covered as well.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "framework/arc/ArcClasses.h"
#include "framework/core/Exception.h"
#include "framework/typ/ResPath.h"
#include "tests/support/Raised.h"
#include "tests/support/TestResTypes.h"

using namespace vostra;
using orvane::test::RaisedText;
using orvane::test::TestResTypes;

namespace {

class ResPathTest : public ::testing::Test {
 protected:
  IResId Id(const Ref<IResType>& aType, std::string aText) {
    return MakeRef<TResId>(aType, std::move(aText));
  }
  IResPath Path(std::vector<IResId> aIds) { return MakeRef<TResPath>(std::move(aIds)); }

  // Members are initialised in the order they are declared: the types must come before the ids
  // that use them, and the ids before the paths.
  TestResTypes FTypes;
  IResId FFolder = Id(FTypes.Folder, "0");
  IResId FStore = Id(FTypes.Store, "s1");
  IResId FProduct = Id(FTypes.Product, "p1");
  IResPath FOne = Path({FFolder});
  IResPath FTwo = Path({FFolder, FStore});
  IResPath FThree = Path({FFolder, FStore, FProduct});
};

}  // namespace

TEST_F(ResPathTest, Equality) {
  IResPath same = Path({Id(FTypes.Folder, "0"), Id(FTypes.Store, "s1")});
  IResPath otherCase = Path({Id(FTypes.Folder, "0"), Id(FTypes.Store, "S1")});
  IResPath otherType = Path({Id(FTypes.Folder, "0"), Id(FTypes.Product, "s1")});
  // An object of its own with no ids; it must equal the shared root by value.
  IResPath emptyPath = Path({});
  struct Case {
    const char* name;
    IResPath left, right;
    bool equal;
  } cases[] = {
      {"same value, other objects", FTwo, same, true},
      {"same object", FTwo, FTwo, true},
      {"id text differs in case", FTwo, otherCase, false},
      {"type differs", FTwo, otherType, false},
      {"prefix", FTwo, FThree, false},
      {"root and an empty path", TResPath::Root(), emptyPath, true},
      {"nil left", nullptr, FTwo, false},
      {"nil both", nullptr, nullptr, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TResPath::Equal(c.left, c.right), c.equal) << c.name;
    // Equals is a member and needs an object on the left, so the nil cases go through the static
    // Equal only.
    if (c.left) {
      EXPECT_EQ(c.left->Equals(c.right), c.equal) << c.name;
    }
    // Only equal paths are required to share a hash; unequal ones may collide, as the letter-case
    // check after the loop shows.
    if (c.equal) {
      EXPECT_EQ(c.left->GetHashCode(), c.right->GetHashCode()) << c.name;
    }
  }
  EXPECT_EQ(otherCase->GetHashCode(), FTwo->GetHashCode()) << "the hash ignores letter case";
  // An id is an IArcObject but not a path, so Equals must answer false instead of assuming the
  // type.
  EXPECT_FALSE(FTwo->Equals(Ref<IArcObject>(FStore)));
}

TEST_F(ResPathTest, HashFollowsTheFormula) {
  EXPECT_EQ(TResPath::Root()->GetHashCode(), 1);
  std::uint32_t h = 1;
  // Starts at 1, so the root, having no ids, hashes to 1, and a path whose single id hashes to k
  // gives 31 + k. Unsigned arithmetic wraps on overflow, where signed arithmetic would be
  // undefined.
  for (const auto& id : FThree->Ids()) h = 31u * h + static_cast<std::uint32_t>(id->GetHashCode());
  EXPECT_EQ(FThree->GetHashCode(), static_cast<std::int32_t>(h));
}

TEST_F(ResPathTest, ParentPrefixAndLast) {
  IResPath root = TResPath::Root();
  EXPECT_EQ(root, TResPath::Root()) << "one shared root";
  EXPECT_TRUE(root->IsRoot());
  EXPECT_EQ(root->Parent(), nullptr);
  EXPECT_EQ(root->Last(), nullptr);

  EXPECT_EQ(FOne->Parent(), root) << "the parent of a one-id path is the shared root";
  EXPECT_TRUE(TResPath::Equal(FThree->Parent(), FTwo));
  // Compares pointers, so a parent that made new ids of equal value would fail.
  EXPECT_EQ(FThree->Parent()->At(1), FStore) << "ids are shared, not copied";

  struct Case {
    int length;
    IResPath expected;  // nil: nil result
    // True where no new path is needed: length 0 gives the shared root, and a length of 3 or more
    // gives the path itself. For lengths 1 and 2 only the value is checked.
    bool sameObject;
  } cases[] = {{-1, nullptr, false}, {0, root, true},   {1, FOne, false},
               {2, FTwo, false},     {3, FThree, true}, {9, FThree, true}};
  for (const auto& c : cases) {
    IResPath prefix = FThree->Prefix(c.length);
    if (!c.expected) {
      EXPECT_EQ(prefix, nullptr) << c.length;
      continue;
    }
    EXPECT_TRUE(TResPath::Equal(prefix, c.expected)) << c.length;
    if (c.sameObject) {
      EXPECT_EQ(prefix, c.expected) << c.length;
    }
  }
  // The root is its own prefix of length 0.
  EXPECT_EQ(root->Prefix(0), root);

  EXPECT_EQ(FThree->Last(), FProduct);
  EXPECT_EQ(TResPath::Last(nullptr), nullptr);
  EXPECT_EQ(TResPath::Last(FTwo), FStore);
  EXPECT_FALSE(TResPath::IsRoot(nullptr));
  // Having no ids is what makes a root, not being the shared object; nil is not a root.
  EXPECT_TRUE(TResPath::IsRoot(Path({})));
  // Two ids have the indexes 0 and 1, so 2 is the first one out of range.
  EXPECT_THROW(FTwo->At(2), std::out_of_range);
}

// A prefix has to be strictly shorter, so a path is not its own prefix and the root is not a
// prefix of itself. Each id is compared too: otherStore has a fitting length but a different
// second id.
TEST_F(ResPathTest, HasPrefixIsProper) {
  IResPath root = TResPath::Root();
  IResPath otherStore = Path({FFolder, Id(FTypes.Store, "s2")});
  struct Case {
    const char* name;
    IResPath path, prefix;
    bool has;
  } cases[] = {
      {"itself", FTwo, FTwo, false},           {"root of a path", FTwo, root, true},
      {"root of the root", root, root, false}, {"proper prefix", FThree, FTwo, true},
      {"longer prefix", FOne, FTwo, false},    {"different id", FThree, otherStore, false},
      {"nil", FTwo, nullptr, false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.path->HasPrefix(c.prefix), c.has) << c.name;
}

TEST_F(ResPathTest, AppendMakesNewPathsAndRefusesNil) {
  IResPath appended = FTwo->Append(FProduct);
  EXPECT_TRUE(TResPath::Equal(appended, FThree));
  EXPECT_EQ(FTwo->Count(), 2) << "the source is unchanged";
  // Appending several ids to the root gives the same value as building the path directly, without
  // changing the shared root.
  EXPECT_TRUE(TResPath::Equal(TResPath::Root()->AppendIds({FFolder, FStore, FProduct}), FThree));

  const std::string text = "参数不正确，构造资源路径失败！";
  EXPECT_EQ(RaisedText([&] { FTwo->Append(nullptr); }), text);
  // One nil among valid ids is enough to refuse the whole call.
  EXPECT_EQ(RaisedText([&] { FTwo->AppendIds({FProduct, nullptr}); }), text);
  // The constructor makes the same check with the same text, so a path cannot be made with a nil
  // id by this way either.
  EXPECT_EQ(RaisedText([&] { MakeRef<TResPath>(std::vector<IResId>{FFolder, nullptr}); }), text);
}

TEST_F(ResPathTest, TextFormEscapesItems) {
  // A backslash separates items, so inside an id it becomes %5C, its hex code. A tab, code 9,
  // becomes %09, and a percent sign is doubled to keep it apart from an escape. The
  // control-character case passes the length 3 because its text starts with a zero byte.
  IResId tab = Id(FTypes.Store, "a\tb");
  struct Case {
    const char* name;
    IResPath path;
    const char* text;
  } cases[] = {
      {"root", TResPath::Root(), "\\"},
      {"backslash", Path({Id(FTypes.Store, "A\\B")}), "\\Store:A%5CB"},
      {"tab, percent", Path({tab, Id(FTypes.Store, "50%")}), "\\Store:a%09b\\Store:50%%"},
      {"control 0, 30 and 31", Path({Id(FTypes.Store, std::string("\x00\x1E\x1F", 3))}),
       "\\Store:%00%1E\x1F"},
      {"space and non-ASCII stay", Path({FFolder, Id(FTypes.Product, "红 茶")}),
       "\\文件夹:0\\产品:红 茶"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.path->ToString(), c.text) << c.name;
}

TEST_F(ResPathTest, ListsOfIdsAndPaths) {
  IListResId ids = MakeListResId(4);
  // front() must be the id just pushed, so the 4 given above may not leave four empty entries
  // ahead of it.
  ids->Obj().push_back(FStore);
  IListResPath paths = MakeListResPath(0);
  paths->Obj().push_back(FTwo);
  EXPECT_EQ(ids->Obj().front(), FStore);
  EXPECT_EQ(paths->Obj().front(), FTwo);
}

TEST_F(ResPathTest, HashesComputedFromManyThreadsAgree) {
  std::vector<IResPath> paths;
  // The paths are new and nothing has asked for their hashes yet, so the first computation happens
  // inside the threads.
  for (int i = 0; i < 64; ++i)
    paths.push_back(Path({FFolder, Id(FTypes.Store, std::to_string(i))}));
  // One result list per thread, so the threads share only the paths they read.
  std::vector<std::int32_t> seen[4];
  {
    // A jthread joins when it is destroyed, so the end of this block waits for all four before the
    // lists are compared.
    std::vector<std::jthread> threads;
    for (auto& out : seen)
      threads.emplace_back([&paths, &out] {
        for (const auto& p : paths) out.push_back(p->GetHashCode());
      });
  }
  for (const auto& s : seen) EXPECT_EQ(s, seen[0]);
}
