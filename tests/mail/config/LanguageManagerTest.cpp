/*
 * Checks how the language manager chooses the application and source languages from two Orvane.cfg
 * files, and how it finds texts by number in the Message.cfg tables. SetUp writes a small Chinese
 * and a small English table; a test then adds configuration files and constructs a manager, whose
 * texts show which table it uses.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "framework/util/IniFile.h"
#include "inquiry/config/LanguageManager.h"
#include "tests/mail/config/ConfigFixture.h"

using namespace inquiry;
using orvane::test::MailConfigFixture;
using orvane::test::WriteFile;
namespace fs = std::filesystem;

namespace {

class LanguageManagerTest : public MailConfigFixture {
 protected:
  void SetUp() override {
    MailConfigFixture::SetUp();
    WriteFile(ProgramFolder() / "Skin" / "Default" / "Message.cfg",
              "[Language]\n6001=确定\n6012=错误\n6043=共 %d 条\n6123=服务拒绝\n6085=删除？\n");
    WriteFile(ProgramFolder() / "Skin" / "English" / "Message.cfg",
              "\xEF\xBB\xBF[Language]\n6001=OK\n6012=Error\n6043=%d items\n6044=Item %s of %d\n");
  }
  // The language manager's own data-folder file ("Bexil 3 Mail").
  fs::path DataConfig() const { return AppData() / "Bexil 3 Mail" / "Orvane.cfg"; }
  fs::path ProgramConfig() const { return ProgramFolder() / "Orvane.cfg"; }
  // A whole, even second some time ago.
  static fs::file_time_type EvenSecond() {
    // Drops the fraction, then steps back to an even second and another 100 seconds. For second
    // 1001 this gives 1001 - 1 - 100 = 900. Since 100 is even the result stays even, and a file
    // dated a few seconds later still lies in the past.
    auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    auto even =
        now - std::chrono::seconds(now.time_since_epoch().count() % 2) - std::chrono::seconds(100);
    return std::chrono::file_clock::from_sys(even);
  }
};

}  // namespace

// The data file counts as newer only when it is in a later two-second step. It then supplies the
// keys it has, and a missing AppLanguage still comes from the program file. SourceLanguage is not
// taken from the program file, so the "program folder only" case stays Chinese despite its 2.
TEST_F(LanguageManagerTest, LanguageChoice) {
  struct Case {
    const char* name;
    const char* program;  // Orvane.cfg beside the program, or nullptr
    const char* data;     // the data-folder Orvane.cfg, or nullptr
    int dataNewerBySeconds;
    TZelkorLanguage app;
    TZelkorLanguage source;
  } cases[] = {
      {"nothing", nullptr, nullptr, 0, clChinese, clChinese},
      {"program folder only", "[AppSet]\nAppLanguage=2\nSourceLanguage=2\n", nullptr, 0, clEnglish,
       clChinese},
      {"newer data file wins", "[AppSet]\nAppLanguage=2\n", "[AppSet]\nAppLanguage=1\n", 4,
       clChinese, clChinese},
      {"within two seconds the program folder wins", "[AppSet]\nAppLanguage=2\n",
       "[AppSet]\nAppLanguage=1\n", 0, clEnglish, clChinese},
      {"older data file", "[AppSet]\nAppLanguage=1\n", "[AppSet]\nAppLanguage=2\n", -10, clChinese,
       clChinese},
      {"newer data file without the key", "[AppSet]\nAppLanguage=2\n",
       "[AppSet]\nSourceLanguage=2\n", 4, clEnglish, clEnglish},
      {"data file without a program file", nullptr, "[AppSet]\nAppLanguage=2\n", 0, clEnglish,
       clChinese},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(ProgramConfig());
    fs::remove(DataConfig());
    if (c.program) WriteFile(ProgramConfig(), c.program);
    if (c.data) WriteFile(DataConfig(), c.data);
    if (c.program && c.data) {
      // The program file at the start of a two-second step; the data file in
      // the same step, or the case's seconds later.
      fs::last_write_time(ProgramConfig(), EvenSecond());
      // With the program file at second 900, a case value of 0 dates the data file 901.9, inside
      // the step that ends at 902. A value of 4 gives 904 and -10 gives 890.
      auto dataTime = EvenSecond() + (c.dataNewerBySeconds == 0
                                          ? std::chrono::milliseconds(1900)
                                          : std::chrono::milliseconds(c.dataNewerBySeconds * 1000));
      fs::last_write_time(DataConfig(), dataTime);
    }
    TLanguageManager language;
    EXPECT_EQ(language.AppLanguage(), c.app);
    EXPECT_EQ(language.SourceLanguage(), c.source);
    // The text of the OK button shows that the loaded table follows the application language.
    EXPECT_EQ(language.Ok(), c.app == clEnglish ? "OK" : "确定");
  }
}

TEST_F(LanguageManagerTest, TextsByNumber) {
  TLanguageManager chinese;
  EXPECT_EQ(chinese.LanguageId(6001), "确定");
  EXPECT_EQ(chinese.LanguageId(99999), "");
  EXPECT_EQ(chinese.Error(), "错误");
  EXPECT_EQ(chinese.DeleteMsg(), "删除？");
  EXPECT_EQ(chinese.Yes(), "");  // a number the table lacks gives the empty text
  // Text that is a known number is replaced by its table entry. Anything else, whether "abc" or an
  // unknown number, comes back as given, where LanguageId would return an empty text.
  EXPECT_EQ(chinese.ServerInfoText("6123"), "服务拒绝");
  EXPECT_EQ(chinese.ServerInfoText("abc"), "abc");
  EXPECT_EQ(chinese.ServerInfoText("99999"), "99999");
  EXPECT_EQ(chinese.FormatLanguageText(6043, 7), "共 7 条");

  WriteFile(ProgramConfig(), "[AppSet]\nAppLanguage=2\n");
  TLanguageManager english;
  EXPECT_EQ(english.LanguageId(6001), "OK");
  // A format that does not fit its arguments comes back unformatted.
  EXPECT_EQ(english.FormatLanguageText(6044, 3), "Item %s of %d");
  // With no arguments the pattern comes back as it is, placeholder included.
  EXPECT_EQ(english.FormatLanguageText(6043), "%d items");
  EXPECT_EQ(english.FormatLanguageText(99999, 1), "");
}

TEST_F(LanguageManagerTest, SettersWriteOnlyAnExistingDataFile) {
  {
    TLanguageManager language;
    language.SetAppLanguage(clEnglish);
    EXPECT_EQ(language.AppLanguage(), clEnglish);
    EXPECT_FALSE(fs::exists(DataConfig()));
  }
  // A file with an empty section is enough for the setters to write to; they just do not create
  // the file themselves.
  WriteFile(DataConfig(), "[AppSet]\n");
  TLanguageManager language;
  language.SetAppLanguage(clEnglish);
  language.SetSourceLanguage(clChinese);
  vostra::TIniFile ini(DataConfig());
  // The default of 0 is no language used here, so 2 and 1 can come only from the file.
  EXPECT_EQ(ini.ReadInteger("AppSet", "AppLanguage", 0), 2);
  EXPECT_EQ(ini.ReadInteger("AppSet", "SourceLanguage", 0), 1);
}

TEST_F(LanguageManagerTest, TheShippedTablesHoldEveryNumberTheEngineAsks) {
  const int numbers[] = {6001, 6002, 6003, 6004, 6005, 6006, 6007, 6008, 6009, 6010, 6011, 6012,
                         6013, 6014, 6015, 6016, 6017, 6018, 6019, 6020, 6021, 6023, 6034, 6035,
                         6036, 6038, 6043, 6044, 6046, 6047, 6048, 6049, 6050, 6051, 6052, 6053,
                         6054, 6055, 6059, 6060, 6062, 6085, 6123, 6176, 6187, 6195};
  const fs::path source = ORVANE_SOURCE_DIR;
  for (const char* skin : {"Default", "English"}) {
    SCOPED_TRACE(skin);
    // SetUp has already written small tables at these places, and without overwrite_existing the
    // copy would throw.
    fs::copy_file(source / "Skin" / skin / "Message.cfg",
                  ProgramFolder() / "Skin" / skin / "Message.cfg",
                  fs::copy_options::overwrite_existing);
  }
  for (int appLanguage : {1, 2}) {
    WriteFile(ProgramConfig(), "[AppSet]\nAppLanguage=" + std::to_string(appLanguage) + "\n");
    TLanguageManager language;
    for (int number : numbers) EXPECT_NE(language.LanguageId(number), "") << number;
    // These texts take a number, so their placeholder must survive translation in both tables, and
    // 12 must appear in the formatted result.
    for (int number : {6043, 6044, 6051, 6052}) {
      EXPECT_NE(language.LanguageId(number).find("%d"), std::string::npos) << number;
      EXPECT_NE(language.FormatLanguageText(number, 12).find("12"), std::string::npos) << number;
    }
  }
}
