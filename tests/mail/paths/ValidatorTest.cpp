/*
 * Runs the path validators over a table of path shapes and compares the text each returns. A text
 * routine answers with the first rule broken, or an empty string when the path is valid, and its
 * boolean partner must agree with that. The remaining tests cover what the table leaves out: the
 * account validator's texts for one-id paths, the routine that raises instead of returning, and
 * the one that cuts a path down to its account.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "framework/core/Exception.h"
#include "inquiry/Texts.h"
#include "inquiry/res/ResPath.h"
#include "tests/support/Raised.h"

using namespace inquiry;
using vostra::Ref;

namespace {

Ref<TRcResId> Id(TResType aType, const std::string& aId) { return TRcResId::Create(aType, aId); }

// Pairs the two forms of one validator, so a single loop can hold them to the same answer.
struct Validator {
  const char* name;
  std::function<std::string(const TRcResPath*)> check;
  std::function<bool(const TRcResPath*)> is;
};

}  // namespace

TEST(MailValidators, EveryRoutineAgainstEveryShape) {
  auto account = Id(rtCloudAccount, "acc");
  auto empty = TRcResPath::Create({});
  // This shape and the next end in an inquiry id, which the mail validator would refuse too; its
  // text about the first id shows which check comes first.
  auto nilFirst = TRcResPath::Create({nullptr, Id(rtInquiry, "i")});
  auto notAccount = TRcResPath::Create({Id(rtBuyer, "b"), Id(rtInquiry, "i")});
  auto oneId = TRcResPath::Create({account});
  auto nilLast = TRcResPath::Create({account, nullptr});
  auto wrongLast = TRcResPath::Create({account, Id(rtSigin, "s")});
  auto mail = TRcResPath::Create({account, Id(rtPlatform, "p"), Id(rtCloudMail, "m")});
  auto inquiry = TRcResPath::Create({account, Id(rtInquiry, "i")});
  auto buyer = TRcResPath::Create({account, Id(rtPlatform, "p"), Id(rtBuyer, "b")});

  Validator validators[] = {
      {"mail", CheckAccountMailPath, IsAccountMailPath},
      {"inquiry", CheckAccountInquiryPath, IsAccountInquiryPath},
      {"platform", CheckAccountPlatformPath, IsAccountPlatformPath},
      {"buyer", CheckAccountBuyerPath, IsAccountBuyerPath},
      {"prefixed", AccountPrefixedPathError, IsAccountPrefixedPath},
      {"account", AccountPathError, IsAccountPath},
  };
  struct Case {
    const char* name;
    const TRcResPath* path;
    // Expected text per validator, in the order above.
    const char* texts[6];
  } cases[] = {
      {"nil",
       nullptr,
       {kTextPathNil, kTextPathNil, kTextPathNil, kTextPathNil, kTextPathNil, kTextPathNil}},
      {"empty",
       empty.get(),
       {kTextPathEmpty, kTextPathEmpty, kTextPathEmpty, kTextPathEmpty, kTextPathEmpty,
        kTextPathLengthNotOne}},
      {"nil first id",
       nilFirst.get(),
       {kTextPathFirstIdNil, kTextPathFirstIdNil, kTextPathFirstIdNil, kTextPathFirstIdNil,
        kTextPathFirstIdNil, kTextPathLengthNotOne}},
      {"first id not an account",
       notAccount.get(),
       {kTextPathFirstIdNotAccount, kTextPathFirstIdNotAccount, kTextPathFirstIdNotAccount,
        kTextPathFirstIdNotAccount, kTextPathFirstIdNotAccount, kTextPathLengthNotOne}},
      {"one account id",
       oneId.get(),
       {kTextPathLastIdNotMail, kTextPathLastIdNotInquiry, kTextPathLastIdNil,
        kTextPathLastIdNotBuyer, "", ""}},
      {"nil last id",
       nilLast.get(),
       {kTextPathLastIdNil, kTextPathLastIdNil, kTextPathLastIdNil, kTextPathLastIdNil, "",
        kTextPathLengthNotOne}},
      {"wrong last type",
       wrongLast.get(),
       {kTextPathLastIdNotMail, kTextPathLastIdNotInquiry, kTextPathLastIdNotPlatform,
        kTextPathLastIdNotBuyer, "", kTextPathLengthNotOne}},
      {"mail",
       mail.get(),
       {"", kTextPathLastIdNotInquiry, "", kTextPathLastIdNotBuyer, "", kTextPathLengthNotOne}},
      {"inquiry",
       inquiry.get(),
       {kTextPathLastIdNotMail, "", kTextPathLastIdNotPlatform, kTextPathLastIdNotBuyer, "",
        kTextPathLengthNotOne}},
      {"buyer under a platform",
       buyer.get(),
       {kTextPathLastIdNotMail, kTextPathLastIdNotInquiry, "", "", "", kTextPathLengthNotOne}},
  };
  for (const auto& c : cases) {
    for (int v = 0; v < 6; ++v) {
      SCOPED_TRACE(std::string(c.name) + " / " + validators[v].name);
      EXPECT_EQ(validators[v].check(c.path), c.texts[v]);
      // Valid means an empty text, so the expected boolean is derived from the same table cell.
      EXPECT_EQ(validators[v].is(c.path), std::string(c.texts[v]).empty());
    }
  }
}

TEST(MailValidators, AccountPathErrorOfANonAccountOneIdPath) {
  // Both have exactly one id, so they pass the length rule and reach the account validator's own
  // texts for the first id.
  auto nilOnly = TRcResPath::Create({nullptr});
  auto buyerOnly = TRcResPath::Create({Id(rtBuyer, "b")});
  EXPECT_EQ(AccountPathError(nilOnly.get()), kTextAccountPathFirstIdNil);
  EXPECT_EQ(AccountPathError(buyerOnly.get()), kTextAccountPathFirstIdNotAccount);
}

TEST(MailValidators, CheckAccountPrefixedPathRaisesTheText) {
  using orvane::test::RaisedText;
  auto good = TRcResPath::Create({Id(rtCloudAccount, "a")});
  auto bad = TRcResPath::Create({Id(rtInquiry, "i")});
  EXPECT_EQ(RaisedText([&] { CheckAccountPrefixedPath(bad.get()); }), kTextPathFirstIdNotAccount);
  EXPECT_EQ(RaisedText([&] { CheckAccountPrefixedPath(nullptr); }), kTextPathNil);
  EXPECT_EQ(RaisedText([&] { CheckAccountPrefixedPath(good.get()); }), "(nothing raised)");
}

TEST(MailValidators, AccountPathOf) {
  auto account = Id(rtCloudAccount, "acc");
  auto one = TRcResPath::Create({account});
  auto three = TRcResPath::Create({account, Id(rtPlatform, "p"), Id(rtInquiry, "i")});
  auto notAccount = TRcResPath::Create({Id(rtBuyer, "b")});

  auto ofThree = AccountPathOf(three.get());
  ASSERT_TRUE(ofThree);
  // Three ids are cut to a new one-id path, equal to one but a different object; a path that is
  // already that short comes back as itself.
  EXPECT_NE(ofThree.get(), one.get());
  EXPECT_EQ(ofThree->Count(), 1);
  EXPECT_TRUE(ofThree->Equals(one.get()));
  EXPECT_EQ(AccountPathOf(one.get()).get(), one.get());
  // Without a usable account the result is an empty reference, not an exception: nil, empty, nil
  // first id and wrong type.
  EXPECT_FALSE(AccountPathOf(nullptr));
  EXPECT_FALSE(AccountPathOf(TRcResPath::Create({}).get()));
  EXPECT_FALSE(AccountPathOf(TRcResPath::Create({nullptr}).get()));
  EXPECT_FALSE(AccountPathOf(notAccount.get()));
}
