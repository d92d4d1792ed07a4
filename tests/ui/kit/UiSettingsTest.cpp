// The screens' settings of Orvane.cfg: the shipped values without a file,
// the file's values where it has them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/platform/Paths.h"
#include "tests/support/TestEnv.h"
#include "ui/kit/UiSettings.h"

namespace {

using orvane::test::TempDir;
using ui::TUiSettings;

// An empty folder stands in for the program folder, so Load finds no Orvane.cfg and each getter
// has to fall back.
TEST(UiSettings, WithoutAFileTheShippedValuesHold) {
  TempDir folder;
  vostra::platform::OverrideProgramFolder(folder.Path(), "Orvane");
  TUiSettings settings = TUiSettings::Load();
  // The override lasts until it is cleared, so it goes straight after Load. The getters below run
  // without it.
  vostra::platform::OverrideProgramFolder({});
  EXPECT_EQ(settings.DebugMenuCode(), "31142213");
  EXPECT_EQ(settings.TestMailAccount(), "");
  EXPECT_EQ(settings.ImHost(), "");
  EXPECT_EQ(settings.ImKey(), "Pq7rTn2Lw9Hs4Kd8Jv3Gm6Bc1Fy5Xe0Za7Ub2Nh4Wi");
  EXPECT_EQ(settings.Hotline(), "");
  EXPECT_EQ(settings.AttachIconUrl(), "http://127.0.0.1:18080/attachicon/");
  EXPECT_TRUE(settings.SignOnHosts().empty());
}

TEST(UiSettings, TheProgramFoldersFileOverridesThem) {
  TempDir folder;
  // The override takes a folder and a program name. The file must therefore be called Orvane.cfg
  // and lie directly in that folder.
  orvane::test::WriteFile(folder / "Orvane.cfg",
                          "[develop]\nDebugMenuCode=12341234\nTestMailAccount=dev@example.com\n"
                          "[Links]\nImHost=https://im.example.com/\nImKey=\nHotline=400-000-0000\n"
                          "AttachIconUrl=https://cdn.example.com/icons/\n"
                          "SignOnHosts=Help.Example.com, shop.example.com;;news.example.com\n");
  vostra::platform::OverrideProgramFolder(folder.Path(), "Orvane");
  TUiSettings settings = TUiSettings::Load();
  vostra::platform::OverrideProgramFolder({});
  EXPECT_EQ(settings.DebugMenuCode(), "12341234");
  EXPECT_EQ(settings.TestMailAccount(), "dev@example.com");
  EXPECT_EQ(settings.ImHost(), "https://im.example.com/");
  // An empty value is a value: no key.
  EXPECT_EQ(settings.ImKey(), "");
  EXPECT_EQ(settings.Hotline(), "400-000-0000");
  EXPECT_EQ(settings.AttachIconUrl(), "https://cdn.example.com/icons/");
  // Commas and semicolons both separate hosts. Blanks around a host are trimmed, the empty piece
  // between the two semicolons is dropped, letters are lowered and the order is kept, so
  // "Help.Example.com, shop.example.com;;news.example.com" gives three hosts.
  EXPECT_EQ(settings.SignOnHosts(),
            (std::vector<std::string>{"help.example.com", "shop.example.com", "news.example.com"}));
}

}  // namespace
