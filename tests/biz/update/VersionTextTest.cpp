/*
 * Checks how a version text is split into its parts and how two parsed versions are ordered. Both
 * table tests go through Parse, so the ordering test works on what the parser really produces
 * rather than on structs built by hand, apart from one kind that no text can give. The order is
 * read only from the sign of CompareVersion, never from its size. A manager has to be initialised
 * before it parses anything, which the fixture does and the last test leaves out.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "biz/appupdate/AppUpdateManager.h"

namespace {

using biz::TAppUpdateManager;
using TVersion = TAppUpdateManager::TVersionStruct;

class VersionText : public ::testing::Test {
 protected:
  void SetUp() override { FManager.Init(); }
  void TearDown() override { FManager.Uninit(); }

  // Turns the bool and the out parameter into one optional, so a refused text leaves no
  // half-filled struct that a test could read.
  std::optional<TVersion> Parse(const std::string& aText) const {
    TVersion version;
    if (!FManager.ParseVersion(aText, version)) return std::nullopt;
    return version;
  }

  TAppUpdateManager FManager;
};

TEST_F(VersionText, ParsesExactlyThePatternAndTheKindsThatCarryTheirNumber) {
  // A row may stop early: a refused text needs only the text and false, and a kind without a
  // number expects TypNo 0.
  struct Case {
    const char* Text;
    bool Parses;
    TAppUpdateManager::TVersionType Typ = TAppUpdateManager::vtUnknown;
    int Builde = 0;
    int TypNo = 0;
  };
  using M = TAppUpdateManager;
  const Case cases[] = {
      {"<none>", false},
      {"", false},
      {"v1.0.0 Build 100", true, M::vtRelease, 100},
      {"v1x0x0 Build 100", true, M::vtRelease, 100},  // the dots match any character
      {"v1.0.0 Build 100 - rc2", true, M::vtRc, 100, 2},
      {"v1.0.0 Build 100 - rc", false},  // rc needs its number
      {"v1.0.0 Build 100 - debug1", true, M::vtDebug, 100, 1},
      {"v1.0.0 Build 100 - debug", false},
      {"v1.0.0 Build 100 - alpha", true, M::vtAlpha, 100},
      {"v1.0.0 Build 100 - alpha7", true, M::vtAlpha, 100, 0},  // not read
      {"v1.0.0 Build 100 - bata", true, M::vtBata, 100},
      {"v1.0.0 Build 100 - RC2", true, M::vtUnknown, 100, 0},  // kinds compare exactly
      {"v1.0.0 Build 100 - beta3", true, M::vtUnknown, 100},
      // The kind is letters only, so this kind never matches the pattern.
      {"v1.0.0 Build 100 - product_rc1", false},
      {"V1.0.0 Build 100", false},
      {"v1.0.0 build 100", false},
      {"v1.0 Build 100", false},
      {" v1.0.0 Build 100", false},
      {"v1.0.0 Build 100 -rc2", false},
      {"v1.0.0 Build 100 - ", false},
      {"v1.0.0 Build 99999999999", false},  // no integer
      {"v1.0.0 Build 100 - rc99999999999", false},
      {"v1.0.0 Build １００", false},  // other digits match \d but are no number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    const auto version = Parse(c.Text);
    // Without this check a text that should parse but does not would be skipped silently by the
    // next line.
    ASSERT_EQ(version.has_value(), c.Parses);
    if (!version) continue;
    EXPECT_EQ(version->Version, c.Text);
    EXPECT_EQ(version->Typ, c.Typ);
    EXPECT_EQ(version->Builde, c.Builde);
    EXPECT_EQ(version->TypNo, c.TypNo);
  }
}

TEST_F(VersionText, OnlyTheBuildAndTheKindsOrderDecideWhichIsOlder) {
  struct Case {
    const char* Older;
    const char* Newer;
  };
  // The build decides first: 99 is older than 100 although its text says v2.0.0. Within one build
  // the rows give the order unknown, debug, alpha, bata, rc, release.
  const Case older[] = {
      {"v1.0.0 Build 100 - rc2", "v1.0.0 Build 100"},
      {"v1.0.0 Build 100 - RC2", "v1.0.0 Build 100 - debug1"},
      {"v1.0.0 Build 100 - debug9", "v1.0.0 Build 100 - alpha"},
      {"v1.0.0 Build 100 - alpha", "v1.0.0 Build 100 - bata"},
      {"v1.0.0 Build 100 - bata", "v1.0.0 Build 100 - rc1"},
      {"v2.0.0 Build 99", "v1.0.0 Build 100"},
      {"v1.0.0 Build 100", "v1.0.0 Build 101 - debug1"},
  };
  for (const Case& c : older) {
    SCOPED_TRACE(std::string(c.Older) + " < " + c.Newer);
    const auto a = Parse(c.Older);
    const auto b = Parse(c.Newer);
    ASSERT_TRUE(a && b);
    EXPECT_LT(TAppUpdateManager::CompareVersion(*a, *b), 0);
    EXPECT_GT(TAppUpdateManager::CompareVersion(*b, *a), 0);
  }

  // Neither the leading numbers nor the number after the kind count, and two different unknown
  // kinds are equal too.
  const Case equal[] = {
      {"v1.0.0 Build 100 - debug1", "v1.0.0 Build 100 - debug9"},
      {"v1.0.0 Build 100", "v9.9.9 Build 100"},
      {"v1.0.0 Build 100 - RC2", "v1.0.0 Build 100 - beta3"},
  };
  for (const Case& c : equal) {
    SCOPED_TRACE(std::string(c.Older) + " = " + c.Newer);
    const auto a = Parse(c.Older);
    const auto b = Parse(c.Newer);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(TAppUpdateManager::CompareVersion(*a, *b), 0);
    EXPECT_EQ(TAppUpdateManager::CompareVersion(*b, *a), 0);
  }

  // rc and product_rc of one build are equal.
  TVersion rc{"a", 100, TAppUpdateManager::vtRc, 1};
  // Filled by hand, since no text parses to vtProductRc; the type numbers 1 and 7 differ to show
  // that they play no part.
  TVersion productRc{"b", 100, TAppUpdateManager::vtProductRc, 7};
  EXPECT_EQ(TAppUpdateManager::CompareVersion(rc, productRc), 0);
  EXPECT_EQ(TAppUpdateManager::CompareVersion(productRc, rc), 0);
}

TEST(TAppUpdateManager, ParsesNothingBeforeInit) {
  // Init is left out on purpose: the same text parses in the table above, so only the missing call
  // can explain the refusal.
  TAppUpdateManager manager;
  TAppUpdateManager::TVersionStruct version;
  EXPECT_FALSE(manager.ParseVersion("v1.0.0 Build 100", version));
}

}  // namespace
