/*
 * Covers an INI store that loads a file into memory when constructed, answers reads from there and
 * touches the disk again only in UpdateFile. Section and key names ignore case, while the spelling
 * and order of the file are kept. Two rules protect the user's settings: a file that could not be
 * read whole is never overwritten, and a name or value that would read back differently is refused
 * when written. Many tests therefore save and then load a second object to see what really reached
 * the disk.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "framework/core/Exception.h"
#include "framework/util/IniFile.h"
#include "tests/support/TestEnv.h"

namespace {

using namespace vostra;
using orvane::test::ReadFile;
using orvane::test::TempDir;
using orvane::test::WriteFile;

TEST(IniFileTest, MissingFileReadsDefaultsAndIsCreatedOnSave) {
  TempDir dir;
  auto file = dir / "sub" / "Client.cfg";
  TIniFile ini(file);
  // A missing file is no error: reads fall back to the caller's default, and the first save makes
  // the file together with its folder "sub".
  EXPECT_FALSE(ini.Loaded());
  EXPECT_EQ(ini.ReadString("A", "B", "dflt"), "dflt");
  EXPECT_EQ(ini.ReadInteger("A", "B", 7), 7);
  EXPECT_TRUE(ini.ReadBool("A", "B", true));
  EXPECT_TRUE(ini.ReadSection("A").empty());

  ini.WriteString("PreferSet", "BexilSkinFile", "默认皮肤");
  ini.WriteInteger("PreferSet", "Count", -12);
  ini.WriteBool("PreferSet", "StatusBarVisible", true);
  ASSERT_TRUE(ini.UpdateFile());

  TIniFile again(file);
  EXPECT_TRUE(again.Loaded());
  EXPECT_EQ(again.ReadString("preferset", "bexilskinfile", ""), "默认皮肤");
  EXPECT_EQ(again.ReadInteger("PreferSet", "Count", 0), -12);
  EXPECT_TRUE(again.ReadBool("PreferSet", "StatusBarVisible", false));
  // No temporary file is left beside it.
  std::vector<std::filesystem::path> left;
  for (const auto& e : std::filesystem::directory_iterator(dir / "sub")) left.push_back(e.path());
  EXPECT_EQ(left, std::vector<std::filesystem::path>{file});
}

TEST(IniFileTest, ThreadsSavingOneObjectAllSucceed) {
  TempDir dir;
  auto file = dir / "shared.cfg";
  TIniFile ini(file);
  // Long enough that a save cut short, or two saves mixed together, would show when the value is
  // read back.
  ini.WriteString("PreferSet", "Long", std::string(20000, 'x'));
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // The four threads make 800 saves of the same object to the same path. None may fail because
    // another is replacing the file at that moment.
    threads.emplace_back([&] {
      for (int i = 0; i < 200; ++i)
        if (!ini.UpdateFile()) ++failures;
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(TIniFile(file).ReadString("PreferSet", "Long", ""), std::string(20000, 'x'));
  std::vector<std::filesystem::path> left;
  for (const auto& e : std::filesystem::directory_iterator(dir.Path())) left.push_back(e.path());
  EXPECT_EQ(left, std::vector<std::filesystem::path>{file});
}

TEST(IniFileTest, NamesIgnoreCaseAndValuesKeepUtf8) {
  TempDir dir;
  // A byte-order mark, CRLF lines, comments and blanks around names and values.
  WriteFile(dir / "a.ini",
            "\xEF\xBB\xBF; comment\r\n[Language]\r\n1001 = 收件箱\r\n 1002=Outbox \r\n"
            "Empty=\r\n[TranslateLanguage]\r\n英语=2\r\n");
  TIniFile ini(dir / "a.ini");
  EXPECT_TRUE(ini.SectionExists("LANGUAGE"));
  EXPECT_FALSE(ini.SectionExists("Other"));
  EXPECT_EQ(ini.ReadString("language", "1001", ""), "收件箱");
  EXPECT_EQ(ini.ReadString("Language", "1002", ""), "Outbox");
  EXPECT_TRUE(ini.ValueExists("Language", "empty"));
  // A key that is present with nothing after "=" has an empty value; the default is only for keys
  // that are missing.
  EXPECT_EQ(ini.ReadString("Language", "Empty", "dflt"), "");
  EXPECT_EQ(ini.ReadSection("Language"), (std::vector<std::string>{"1001", "1002", "Empty"}));
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Language", "TranslateLanguage"}));
  EXPECT_EQ(ini.ReadInteger("translatelanguage", "英语", 0), 2);
}

TEST(IniFileTest, NumbersAndFlags) {
  TempDir dir;
  WriteFile(dir / "n.ini",
            "[N]\ndec=42\nneg=-7\nhex=0x1F\ndollar=$ff\nblank=\ntext=12abc\nbig=99999999999\n"
            "[B]\none=1\nzero=0\ntwo=2\nT=True\nF=FALSE\nword=yes\n");
  TIniFile ini(dir / "n.ini");
  struct IntCase {
    const char* Key;
    int Expected;
  };
  // Both "0x" and "$" introduce hex. The whole value must be a number that fits an int: "12abc"
  // and 99999999999 give the default, as blank and missing values do.
  for (auto c : {IntCase{"dec", 42},
                 {"neg", -7},
                 {"hex", 31},
                 {"dollar", 255},
                 {"blank", -1},
                 {"text", -1},
                 {"big", -1},
                 {"missing", -1}})
    EXPECT_EQ(ini.ReadInteger("N", c.Key, -1), c.Expected) << c.Key;
  struct BoolCase {
    const char* Key;
    bool Default;
    bool Expected;
  };
  // Any number other than zero is true, and true and false are accepted as words in any case.
  // "word" is tried with both defaults to show that an unknown text returns the default and not a
  // fixed answer.
  for (auto c : {BoolCase{"one", false, true},
                 {"zero", true, false},
                 {"two", false, true},
                 {"t", false, true},
                 {"f", true, false},
                 {"word", false, false},
                 {"word", true, true},
                 {"missing", true, true}})
    EXPECT_EQ(ini.ReadBool("B", c.Key, c.Default), c.Expected) << c.Key;
}

TEST(IniFileTest, ChangesKeepOtherContentAndReachDiskOnlyOnSave) {
  TempDir dir;
  WriteFile(dir / "c.ini", "[Log]\nLogToMode=File\n[AppSet]\nAppLanguage=1\n");
  TIniFile ini(dir / "c.ini");
  // Different case still finds the existing entry, so its value is replaced and no second key is
  // added.
  ini.WriteString("appset", "APPLANGUAGE", "2");
  ini.DeleteKey("Log", "LogToMode");
  // The text on disk is unchanged byte for byte, although the object already holds both changes.
  EXPECT_EQ(ReadFile(dir / "c.ini"), "[Log]\nLogToMode=File\n[AppSet]\nAppLanguage=1\n");
  ASSERT_TRUE(ini.UpdateFile());
  TIniFile again(dir / "c.ini");
  EXPECT_EQ(again.ReadString("AppSet", "AppLanguage", ""), "2");
  EXPECT_FALSE(again.ValueExists("Log", "LogToMode"));
  ini.EraseSection("AppSet");
  EXPECT_FALSE(ini.SectionExists("AppSet"));
}

TEST(IniFileTest, SaveFailureIsReported) {
  TempDir dir;
  // A regular file where the parent folder should be makes the save fail.
  WriteFile(dir / "blocker", "a file where a folder must go");
  TIniFile ini(dir / "blocker" / "x.ini");
  ini.WriteString("A", "B", "C");
  Ref<IError> error;
  EXPECT_FALSE(ini.UpdateFile(&error));
  ASSERT_TRUE(error);
  // The message names the file that could not be saved, so that a user can find it.
  EXPECT_NE(error->OError()->Message().find("x.ini"), std::string::npos);
}

TEST(IniFileTest, AFileNotReadWholeIsNeverRewritten) {
  struct Case {
    const char* What;
    std::string Content;  // empty: a folder stands there
  } cases[] = {
      {"a NUL", std::string("[A]\nx=1\n\0[B]\ny=2\n", 18)},
      {"a NUL in a value", std::string("[A]\nx=a\0b\n[B]\ny=2\n", 19)},
      {"over 16 MiB", "[A]\nx=" + std::string(16 * 1024 * 1024, 'v') + "\n"},
      {"a folder", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TempDir dir;
    const auto file = dir / "c.ini";
    if (c.Content.empty())
      std::filesystem::create_directories(file / "inside");
    else
      WriteFile(file, c.Content);
    TIniFile ini(file);
    // Loaded is also false for a missing file, which a save may create. So this flag alone does
    // not tell whether UpdateFile will work; the object also has to know that something stood
    // there which it could not read.
    EXPECT_FALSE(ini.Loaded());
    EXPECT_TRUE(ini.ReadSections().empty());
    // The change is accepted in memory; the refusal comes only from UpdateFile, so callers have to
    // check its result.
    ini.WriteString("A", "x", "changed");
    Ref<IError> error;
    EXPECT_FALSE(ini.UpdateFile(&error));
    ASSERT_TRUE(error);
    EXPECT_NE(error->OError()->Message().find("not overwritten"), std::string::npos);
    if (c.Content.empty())
      EXPECT_TRUE(std::filesystem::is_directory(file / "inside"));
    else
      EXPECT_EQ(ReadFile(file), c.Content);
  }
}

TEST(IniFileTest, SavingKeepsTheFilesPermissionsAndItsLink) {
  namespace fs = std::filesystem;
  TempDir dir;
  const auto real = dir / "settings" / "Orvane.cfg";
  WriteFile(real, "[Security]\nPasswordKey=k\n");
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink(real, dir / "Orvane.cfg");

  // Opened through the link, so the save has to find the file behind it. Replacing the link
  // instead would leave the real settings file with its old content.
  TIniFile ini(dir / "Orvane.cfg");
  ASSERT_TRUE(ini.Loaded());
  ini.WriteString("Log", "LogToMode", "File");
  ASSERT_TRUE(ini.UpdateFile());
  EXPECT_TRUE(fs::is_symlink(dir / "Orvane.cfg"));
  EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  TIniFile again(real);
  // A key that nobody changed survives the rewrite, because the save writes out everything that
  // was loaded.
  EXPECT_EQ(again.ReadString("Security", "PasswordKey", ""), "k");
  EXPECT_EQ(again.ReadString("Log", "LogToMode", ""), "File");
}

TEST(IniFileTest, NamesAndValuesThatWouldReadBackOtherwiseAreRefused) {
  // Each entry would turn into something else when read back: key "a=b" with value 1 would load as
  // key "a" with value "b=1", "[T]" would start a section, ";k" would become a comment, and a line
  // break would split the entry in two.
  struct Case {
    std::string Section, Key, Value;
  } refused[] = {
      {"S", "a=b\nX", "1"},
      {"S", "a\rb", "1"},
      {"S]\n[T", "k", "1"},
      {"S", "[T]", "1"},
      {"S", "k]", "1"},
      {"S", "a=b", "1"},
      {"S", "k", "one\ntwo"},
      {"S", "k", "one\r"},
      {"S", std::string("k\0x", 3), "1"},
      {"S", "k", std::string("v\0w", 3)},
      {"S", ";k", "1"},
      {"S", "#k", "1"},
      {"S[", "k", "1"},
  };
  TempDir dir;
  TIniFile ini(dir / "c.ini");
  for (const Case& c : refused) {
    // Caught by hand rather than with EXPECT_THROW, so that a failure can print the entry that got
    // through and the class name can be checked.
    try {
      ini.WriteString(c.Section, c.Key, c.Value);
      ADD_FAILURE() << "written: [" << c.Section << "] " << c.Key << "=" << c.Value;
    } catch (const EIniFileException& e) {
      EXPECT_EQ(e.ClassName(), "EIniFileException");
    }
  }
  // The typed writers apply the same rules to names as WriteString does.
  EXPECT_THROW(ini.WriteInteger("S", "a=b", 1), EIniFileException);
  EXPECT_THROW(ini.WriteBool("S]", "k", true), EIniFileException);
  // A refused write leaves no trace, not even an empty section.
  EXPECT_TRUE(ini.ReadSections().empty());

  // What may stand in a name or value is kept as it is.
  ini.WriteString("S;1", "k;#x", "a=b [c] ;d #e \\n");
  // The empty section name stands for lines before the first header. It is listed first below
  // although it was written second, because after any header its keys would belong to that
  // section.
  ini.WriteString("", "top", "global");
  ASSERT_TRUE(ini.UpdateFile());
  TIniFile again(dir / "c.ini");
  EXPECT_EQ(again.ReadSections(), (std::vector<std::string>{"", "S;1"}));
  EXPECT_EQ(again.ReadString("S;1", "k;#x", ""), "a=b [c] ;d #e \\n");
  EXPECT_EQ(again.ReadString("", "top", ""), "global");
}

TEST(IniFileTest, WhatLoadsIsWhatASaveWritesBack) {
  using TEntries = std::vector<std::string>;
  // Flattens the content to "[section]key=value" texts in stored order, so one comparison covers
  // names, values, order and which section a key belongs to.
  auto entriesOf = [](const TIniFile& aIni) {
    TEntries entries;
    for (const auto& section : aIni.ReadSections())
      for (const auto& key : aIni.ReadSection(section))
        entries.push_back("[" + section + "]" + key + "=" + aIni.ReadString(section, key, ""));
    return entries;
  };
  // Keys after a skipped header stay in the section that was open before it: "b" and "c" go to A,
  // or to the nameless section if none was open. Of two byte-order marks only the first is
  // dropped; the second belongs to the key.
  struct Case {
    const char* What;
    std::string Content;
    TEntries Entries;
  } cases[] = {
      // A section that never closes is skipped, not made into a name with the next key.
      {"an unclosed section",
       "[A]\na=1\n[Broken\nb=2\n  [\r\nc=3\n[B]\nd=4\n",
       {"[A]a=1", "[A]b=2", "[A]c=3", "[B]d=4"}},
      {"an unclosed section first", "[Broken\nb=2", {"[]b=2"}},
      {"a first key that starts with U+FEFF",
       "\xEF\xBB\xBF\xEF\xBB\xBFk=1\n",
       {"[]\xEF\xBB\xBFk=1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TempDir dir;
    WriteFile(dir / "c.ini", c.Content);
    TIniFile ini(dir / "c.ini");
    ASSERT_TRUE(ini.Loaded());
    EXPECT_EQ(entriesOf(ini), c.Entries);
    ASSERT_TRUE(ini.UpdateFile());
    // The saved file must load the same way. A key that begins with U+FEFF is the hard case:
    // written as the very first bytes, its start would be taken for a byte-order mark and lost.
    EXPECT_EQ(entriesOf(TIniFile(dir / "c.ini")), c.Entries);
  }
}

}  // namespace
