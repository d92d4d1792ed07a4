/*
 * Fixes the behaviour of resource ids and the paths made from them: value equality, hashes,
 * cutting and extending, text form, index checks and reference counts. Paths are built afresh
 * through Id and AccountInquiry, so a match between two of them shows a comparison by content,
 * while checks on get() are about object identity. Deriving a path leaves the original unchanged,
 * and a path shares its ids instead of copying them, which the retain counts bring out.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/rc/AutoReleasePool.h"
#include "framework/rc/ContainerErrors.h"
#include "framework/rc/RcList.h"
#include "inquiry/res/ResPath.h"

using namespace inquiry;
using vostra::Ref;

namespace {

Ref<TRcResId> Id(TResType aType, const std::string& aId) { return TRcResId::Create(aType, aId); }

Ref<TRcResPath> AccountInquiry(const std::string& aAccount, const std::string& aInquiry) {
  return TRcResPath::Create({Id(rtCloudAccount, aAccount), Id(rtInquiry, aInquiry)});
}

}  // namespace

TEST(MailResPath, EqualityAndHash) {
  auto ab = AccountInquiry("A", "B");
  auto abAgain = AccountInquiry("A", "B");
  auto lowerB = AccountInquiry("A", "b");
  auto otherType = TRcResPath::Create({Id(rtCloudAccount, "A"), Id(rtCloudMail, "B")});
  auto shorter = TRcResPath::Create({Id(rtCloudAccount, "A")});
  struct Case {
    const char* name;
    const TRcResPath* left;
    const vostra::TRcObject* right;
    bool equal;
  } cases[] = {
      {"built apart", ab.get(), abAgain.get(), true},
      {"same object", ab.get(), ab.get(), true},
      {"id differs in case", ab.get(), lowerB.get(), false},
      {"type differs", ab.get(), otherType.get(), false},
      {"prefix", ab.get(), shorter.get(), false},
      {"nil", ab.get(), nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.left->Equals(c.right), c.equal);
  }
  EXPECT_EQ(ab->HashCode(), abAgain->HashCode());
  EXPECT_NE(ab->HashCode(), lowerB->HashCode());
}

TEST(MailResPath, OneIdPathHashesLikeItsIdButIsNotEqualToIt) {
  auto id = Id(rtCloudAccount, "A");
  auto path = TRcResPath::Create({id});
  // With a single id the path's hash is that id's own, so the two can't be told apart by hash, and
  // Equals has to reject the other type in both directions.
  EXPECT_EQ(path->HashCode(), id->HashCode());
  EXPECT_FALSE(path->Equals(id.get()));
  EXPECT_FALSE(id->Equals(path.get()));
  EXPECT_EQ(TRcResPath::Create({})->HashCode(), 0);
}

TEST(MailResPath, ParentAndLeftPaths) {
  auto one = TRcResPath::Create({Id(rtCloudAccount, "A")});
  auto two = AccountInquiry("A", "B");
  EXPECT_FALSE(one->ParentPath());
  // A count of 0 or -1 gives an empty reference, while one at or above the length, here 2 and 5
  // for two ids, hands back the path itself.
  EXPECT_FALSE(two->LeftPath(0));
  EXPECT_FALSE(two->LeftPath(-1));
  EXPECT_EQ(two->LeftPath(5).get(), two.get());
  EXPECT_EQ(two->LeftPath(2).get(), two.get());

  auto left = two->LeftPath(1);
  ASSERT_TRUE(left);
  EXPECT_NE(left.get(), one.get());
  EXPECT_TRUE(left->Equals(one.get()));
  EXPECT_EQ(left->RetainCount(), 1);  // the caller's reference only

  auto parent = two->ParentPath();
  ASSERT_TRUE(parent);
  EXPECT_TRUE(parent->Equals(one.get()));

  auto appended = one->Append(Id(rtInquiry, "B").get());
  EXPECT_TRUE(appended->Equals(two.get()));
  EXPECT_EQ(one->Count(), 1);  // the original stays as it was
}

TEST(MailResPath, PathRetainsItsIds) {
  auto id = Id(rtInquiry, "B");
  {
    auto path = TRcResPath::CreateByPath(TRcResPath::Create({Id(rtCloudAccount, "A")}).get(), {id});
    EXPECT_EQ(path->Count(), 2);
    EXPECT_EQ(path->Last(), id.get());
    // Held by the local variable and by path; the temporary one-id prefix held the account id, and
    // it has gone by now.
    EXPECT_EQ(id->RetainCount(), 2);
  }
  EXPECT_EQ(id->RetainCount(), 1);
}

TEST(MailResPath, Text) {
  EXPECT_EQ(Id(rtInquiry, "42")->ToString(), "Inquiry:42");
  // Type 9 lies past the nine named types, 0 to 8, so the name is empty but the colon stays.
  EXPECT_EQ(Id(static_cast<TResType>(9), "x")->ToString(), ":x");
  EXPECT_EQ(AccountInquiry("A", "B")->ToString(), "\\CloudAccount:A\\Inquiry:B");
  // A backslash inside an id is doubled, which keeps it distinct from the single one that starts
  // each id.
  EXPECT_EQ(AccountInquiry("A", "x\\y")->ToString(), "\\CloudAccount:A\\Inquiry:x\\\\y");
  EXPECT_EQ(TRcResPath::Create({})->ToString(), "\\");
}

TEST(MailResPath, ResTypeNames) {
  const char* names[] = {"CloudAccount", "Platform", "EmailAccount", "EmailContact", "Buyer",
                         "CloudMail",    "Inquiry",  "Mail",         "Sigin"};
  for (int i = 0; i < 9; ++i) EXPECT_STREQ(ResTypeName(static_cast<TResType>(i)), names[i]);
  EXPECT_STREQ(ResTypeName(static_cast<TResType>(200)), "");
}

TEST(MailResPath, ListFindsAPathThroughAnEqualOne) {
  auto list = vostra::MakeRef<vostra::TRcList<TRcResPath>>();
  list->Add(AccountInquiry("A", "B").get());
  list->Add(AccountInquiry("A", "C").get());
  // The path searched for is a new object, so index 1 can come from a comparison by content alone,
  // not from the pointer.
  EXPECT_EQ(list->IndexOf(AccountInquiry("A", "C").get()), 1);
  EXPECT_EQ(list->IndexOf(AccountInquiry("A", "D").get()), -1);
}

TEST(MailResPath, OutOfRangeIndexRaises) {
  auto path = AccountInquiry("A", "B");
  EXPECT_THROW(path->At(2), vostra::EArgumentOutOfRange);
  EXPECT_THROW(path->GetResId(-1), vostra::EArgumentOutOfRange);
  EXPECT_EQ(path->At(1)->Id(), "B");
  EXPECT_EQ(TRcResPath::Create({})->Last(), nullptr);
}

TEST(MailResPath, AutoReleasedFormsBelongToThePool) {
  vostra::TRetainCountObjectAutoReleasePool pool;
  TRcResId* id = TRcResId::CreateAndAutoRelease(rtCloudAccount, "A");
  TRcResPath* path = TRcResPath::CreateAndAutoRelease({id});
  TRcResPath* longer = TRcResPath::CreateByPathAndAutoRelease(path, {Id(rtInquiry, "B")});
  // These are id, path and longer; the inquiry id came from Create and belongs to its Ref instead.
  EXPECT_EQ(pool.Count(), 3u);
  EXPECT_EQ(longer->Count(), 2);
  EXPECT_EQ(id->RetainCount(), 3);  // the pool, path and longer
  pool.End();
}
