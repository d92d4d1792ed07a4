/*
 * Checks the platform kinds and their icons, which come from a local SQLite library, and the
 * number info, which comes from the server. The first test opens the library file directly, and
 * the fixture tests go through the kind manager on a started root. The last two build their own
 * root to see what the manager gives when no library was installed and when an icon's bytes are no
 * picture.
 */
#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "biz/Texts.h"
#include "biz/dal/AppProfilesDb.h"
#include "tests/biz/platform/PlatformFixture.h"
#include "tests/support/TestEnv.h"

namespace {

using namespace platform_test;
using orvane::test::BizRoot;
using orvane::test::FakeReply;

IResPath KindFolder() { return PathOf({{&biz::ResType_RealPlatformFolder, "0"}}); }

TEST(SampleLibrary, OpensReadOnlyAsAProfilesLibrary) {
  auto library = vostra::MakeRef<biz::TAppProfilesDb>(BuiltLibrary().string(), true);
  library->Open();
  vostra::TDbWorker::TLocker lock(*library);
  // Sorted by id this gives 1, 2. The manager lists the same kinds as 2, 1, so it must use another
  // order.
  EXPECT_EQ(library->ListIds<biz::TAppProfilesDb::TRealPlatform>({}, {}, "[Id]"),
            (std::vector<std::string>{"1", "2"}));
  // Three icons for two kinds: both have a white one, and just kind "1" has a coloured one. The
  // icon cases below depend on this gap.
  EXPECT_EQ(library->CountOfEntity<biz::TAppProfilesDb::TRealPlatformIcon>(), 3);
  EXPECT_EQ(library->CountOfEntity<biz::TAppProfilesDb::TProductRule>(), 8);
  library->Close();
}

class RealPlatform : public FakeServerTest {};

TEST_F(RealPlatform, KindsAreListedByTheirOrderAndReadAsCopies) {
  EXPECT_EQ(FKinds->FolderPath()->Count(), 1);
  EXPECT_EQ(Listed(KindFolder(), biz::ResType_RealPlatform), "2;1;");

  auto kind = FKinds->GetRealPlatform(KindPath("1"));
  ASSERT_TRUE(kind);
  EXPECT_EQ(kind->ORealPlatform()->Name, "Marbleway");
  EXPECT_EQ(kind->ORealPlatform()->Url, "https://marbleway.example/");
  // Writes to a copy; the following read must still find the library's name.
  kind->ORealPlatform()->Name = "changed";
  EXPECT_EQ(FKinds->GetRealPlatform(KindPath("1"))->ORealPlatform()->Name, "Marbleway");
  EXPECT_EQ(biz::BizResourceManager()->LastTitle(KindPath("2")), "Tidegate Bazaar");

  EXPECT_FALSE(FKinds->GetRealPlatform(KindPath("9")));
  EXPECT_FALSE(FKinds->GetRealPlatform(KindFolder()));
}

TEST_F(RealPlatform, IconsComeFromTheLibrary) {
  struct Case {
    const char* Kind;
    bool White;
    std::uint32_t Code;  // 0: the icon decodes
  };
  // A missing icon of a known kind and an unknown kind give the same code, ecOtherError. Code 0
  // stands for no error at all.
  const Case cases[] = {{"1", true, 0},
                        {"1", false, 0},
                        {"2", true, 0},
                        {"2", false, vostra::ecOtherError},
                        {"9", true, vostra::ecOtherError}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Kind) + (c.White ? " white" : " colour"));
    Ref<vostra::IError> error;
    biz::IBitmap icon = FKinds->GetRealPlatformIcon(KindPath(c.Kind), c.White, &error);
    EXPECT_EQ(CodeOf(error), c.Code);
    if (c.Code == 0) {
      ASSERT_TRUE(icon);
      EXPECT_EQ(icon->Obj().Width(), 16);
      EXPECT_EQ(icon->Obj().Height(), 16);
    } else {
      EXPECT_FALSE(icon);
    }
  }
  Ref<vostra::IError> error;
  // A path that names no kind is refused as a parameter error, apart from the ecOtherError of a
  // missing icon.
  EXPECT_FALSE(FKinds->GetRealPlatformIcon(KindFolder(), true, &error));
  EXPECT_EQ(CodeOf(error), vostra::ecParamError);
}

TEST_F(RealPlatform, NumberInfoIsOneElementFetchedForEveryLook) {
  // The action here and the key "platfrom" in the reply must stay spelled this way, because the
  // manager asks for and reads exactly these strings.
  constexpr const char* kAction = "/quellinSeverAction!getPlatformInfo.action";
  // The entry for "1" fills All with 5, and the entry for "4" fills Yz with 2.
  FServer.On(kAction, FakeReply::Json(R"({"result": true, "data": [
    {"platfrom": "1", "count": 5, "url": "https://www.example/all"},
    {"platfrom": "4", "count": 2, "url": "https://www.example/yz"}]})"));

  Ref<vostra::IError> error;
  auto visitor = biz::BizResourceManager()->List(KindFolder(), biz::ResType_PlatformNumberInfo,
                                                 nullptr, &error);
  ASSERT_TRUE(visitor);
  ASSERT_EQ(visitor->Count(), 1);
  visitor->Move(0);
  const IResPath info = visitor->Current();
  EXPECT_EQ(info->Last()->Id(), "NumberInfo");
  EXPECT_EQ(biz::BizResourceManager()->LastTitle(info), biz::kTextPlatformNumberInfoTitle);
  // Listing the element and reading its title sent nothing; the requests start with Detail.
  EXPECT_EQ(FServer.Count(kAction), 0u);

  // Every look at the element asks the server.
  for (int look = 1; look <= 2; ++look) {
    const std::string detail = biz::BizResourceManager()->Detail(info);
    EXPECT_NE(detail.find("All"), std::string::npos) << detail;
    EXPECT_NE(detail.find("https://www.example/yz"), std::string::npos) << detail;
    EXPECT_EQ(FServer.Count(kAction), static_cast<std::size_t>(look));
  }
  auto counts = FKinds->GetRealPlatformNumberInfo();
  ASSERT_TRUE(counts);
  EXPECT_EQ(counts->ORealPlatformNumberInfo()->All, 5);
  EXPECT_EQ(counts->ORealPlatformNumberInfo()->Yz, 2);
}

TEST(RealPlatformLibrary, AClosedLibraryHoldsNoKinds) {
  BizRoot root;
  auto* kinds = biz::BizRealPlatformManager();
  // No library was installed in this root. The listing is empty and not an error, since Listed
  // would have returned a text starting with "error".
  EXPECT_EQ(Listed(KindFolder(), biz::ResType_RealPlatform), "");
  EXPECT_FALSE(kinds->GetRealPlatform(KindPath("1")));
  Ref<vostra::IError> error;
  EXPECT_FALSE(kinds->GetRealPlatformIcon(KindPath("1"), true, &error));
  EXPECT_EQ(CodeOf(error), vostra::ecInnerError);
}

TEST(RealPlatformLibrary, BytesThatAreNoPictureGiveNoIconAndNoError) {
  orvane::test::TempDir scratch;
  // The built library is used by other tests too, so the damage is done to a copy.
  const auto library = scratch / "AppProfilesLibrary.Prof";
  std::filesystem::copy_file(BuiltLibrary(), library);
  {
    // The inner block closes this connection before the file is installed in the root.
    SQLite::Database db(library.string(), SQLite::OPEN_READWRITE);
    // Just the coloured icon of kind "1" is overwritten; its white icon stays good and serves as
    // the control at the end.
    db.exec("update [RealPlatformIcon] set [Icon] = X'89504E470D0A1A0A00' where [Id] = '1_Color'");
  }
  // The false holds back the start, so that the altered library is in place when Start runs.
  BizRoot root(std::nullopt, false);
  InstallLibrary(root, library);
  root.Start();
  Ref<vostra::IError> error;
  // Undecodable bytes give an empty icon without an error, unlike a missing row. Callers must test
  // the icon itself and not rely on the error.
  EXPECT_FALSE(biz::BizRealPlatformManager()->GetRealPlatformIcon(KindPath("1"), false, &error));
  EXPECT_FALSE(error);
  EXPECT_TRUE(biz::BizRealPlatformManager()->GetRealPlatformIcon(KindPath("1"), true));
}

}  // namespace
