/*
 * Runs the configuration manager against real files and settings. A typical test writes
 * Orvane.cfg, an ini file or a database into the folders that MailConfigFixture makes, constructs
 * a manager with LoadConfig and compares its getters with what was written. The inputs have to be
 * in place before LoadConfig, since a manager already constructed is not expected to follow later
 * edits. Where a setter is tested, a second manager or a plain ini or SQLite reader looks at the
 * same folder, which separates a value that was stored from one that lives only in memory.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "framework/arc/ArcObject.h"
#include "framework/des/Des.h"
#include "framework/log/Log.h"
#include "framework/util/IniFile.h"
#include "inquiry/Texts.h"
#include "inquiry/config/ConfigManager.h"
#include "inquiry/config/Defaults.h"
#include "inquiry/data/AccountTables.h"
#include "inquiry/data/SQLiteDatabase.h"
#include "inquiry/data/SQLiteUniTable.h"
#include "tests/mail/config/ConfigFixture.h"
#include "tests/support/Raised.h"

using namespace inquiry;
using orvane::test::MailConfigFixture;
using orvane::test::ReadFile;
using orvane::test::WriteFile;
namespace fs = std::filesystem;

namespace {

class ConfigManagerTest : public MailConfigFixture {};

// Copies the list into name and id pairs in list order, so one comparison covers names, ids, order
// and length. The names are copied, which lets the result outlive the manager it came from.
std::vector<std::pair<std::string, int>> Languages(const TConfigManager& aConfig) {
  std::vector<std::pair<std::string, int>> result;
  for (auto* language : *aConfig.TranslateLanguageList())
    result.emplace_back(language->Name(), language->QuellinId());
  return result;
}

// Counts the observer callbacks it receives. It is reference counted, so tests make it with
// MakeRef rather than on the stack.
class TChangeCounter : public vostra::TArcObject, public virtual IConfigObserver {
 public:
  void OnContentChanged(TRcResId*) override { ++Content; }
  void OnChanged() override { ++Changed; }
  int Content = 0;
  int Changed = 0;
};

}  // namespace

// The table pins the order of precedence. EXE in either case takes the program folder even when
// the variable is set. TEST takes the variable first, then a program folder that holds Accounts,
// then application data. Here evt and a missing key follow the variable too, while home ignores
// both the variable and Accounts.
TEST_F(ConfigManagerTest, DataFolderChoice) {
  const fs::path fromVariable = Root() / "from-variable";
  struct Case {
    const char* baseDataPath;  // nullptr: the key is missing
    bool variable;
    bool accountsBesideProgram;
    enum { Program, Variable, AppDataFolder } expected;
  } cases[] = {
      {"EXE", false, false, Case::Program},        {"exe", true, false, Case::Program},
      {"evt", true, false, Case::Variable},        {"evt", false, false, Case::AppDataFolder},
      {"evt", false, true, Case::Program},         {"home", true, true, Case::AppDataFolder},
      {"TEST", true, true, Case::Variable},        {"TEST", false, true, Case::Program},
      {"TEST", false, false, Case::AppDataFolder}, {"x", false, false, Case::AppDataFolder},
      {nullptr, true, false, Case::Variable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.baseDataPath ? c.baseDataPath : "(missing)") +
                 (c.variable ? " variable" : "") + (c.accountsBesideProgram ? " Accounts" : ""));
    // Folders left by the previous case would spoil this one: an old Accounts folder changes the
    // choice, and an old data folder would satisfy the directory check without the manager having
    // made it.
    fs::remove_all(ProgramFolder() / "Accounts");
    fs::remove_all(DefaultDataFolder());
    fs::remove_all(fromVariable);
    // A null case writes an empty Orvane.cfg rather than removing it, so the file exists and just
    // the key is missing.
    WriteProgramConfig(c.baseDataPath
                           ? std::string("[Application]\nBaseDataPath=") + c.baseDataPath + "\n"
                           : std::string());
    if (c.variable)
      setenv("ZELKOR2FOLDER", fromVariable.c_str(), 1);
    else
      unsetenv("ZELKOR2FOLDER");
    if (c.accountsBesideProgram) fs::create_directories(ProgramFolder() / "Accounts");

    fs::path expected = c.expected == Case::Program    ? ProgramFolder()
                        : c.expected == Case::Variable ? fromVariable
                                                       : DefaultDataFolder();
    auto config = LoadConfig();
    // Appending an empty path adds a trailing separator. Path comparison tells "a/b/" from "a/b",
    // so this also requires DataPath to end with a separator.
    EXPECT_EQ(config->DataPath(), expected / "");
    EXPECT_TRUE(fs::is_directory(expected));
  }
}

TEST_F(ConfigManagerTest, AMadeDataFolderIsTheUsersAlone) {
  auto config = LoadConfig();
  // The mask keeps the nine read, write and execute bits and drops the set-id and sticky bits, so
  // a group bit inherited from the parent folder does not matter. What remains must be 0700.
  EXPECT_EQ(fs::status(DefaultDataFolder()).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(ConfigManagerTest, ADataFolderThatCannotBeMadeRaises) {
  // A regular file stands where a parent folder is needed, so making "blocker/mail" fails whatever
  // rights the test runs with. Taking write permission away would not stop a privileged user.
  WriteFile(Root() / "blocker", "a file where the folder should be");
  setenv("ZELKOR2FOLDER", (Root() / "blocker" / "mail").c_str(), 1);
  std::string text = orvane::test::RaisedText([&] { LoadConfig(); });
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // path follows the fixed text, which is why "blocker" is looked for separately.
  EXPECT_EQ(text.rfind(kTextMailDataFolderNotMade, 0), 0u) << text;
  EXPECT_NE(text.find("blocker"), std::string::npos) << text;
}

TEST_F(ConfigManagerTest, DefaultsWithoutAnyFile) {
  auto config = LoadConfig();
  EXPECT_EQ(config->QuellinServerUrl(), kDefaultQuellinServerUrl);
  EXPECT_EQ(config->QuellinFileManagerServerUrl(), kDefaultQuellinFileManagerServerUrl);
  EXPECT_EQ(config->AppUpdateServerUrl(), kDefaultAppUpdateServerUrl);
  EXPECT_EQ(config->NorvikServerUrl(), kDefaultNorvikServerUrl);
  EXPECT_EQ(config->QuellinContactInformationUrl(), kDefaultQuellinContactInformationUrl);
  for (const std::string& url :
       {config->QuellinServerUrl(), config->AppUpdateServerUrl(), config->NorvikServerUrl()})
    EXPECT_EQ(url.rfind("http://127.0.0.1:18080/", 0), 0u) << url;
  EXPECT_EQ(config->CloudUserName(), kDefaultCloudUserName);
  EXPECT_NE(config->CloudUserName().find("example.invalid"), std::string::npos);
  EXPECT_EQ(config->QuellinMailSizeLimit(), 5);
  EXPECT_EQ(config->ApplicationVersion(), "<none>");
  EXPECT_EQ(config->MainFormTitleBase(), "测试程序 （<none>）");
  EXPECT_EQ(config->SkinFileName(), "mainframe_change_skin_button00");
  EXPECT_EQ(config->MailEncoding(), "UTF-8");
  EXPECT_TRUE(config->StatusBarVisible());
  EXPECT_TRUE(config->EmailRemind());
  EXPECT_FALSE(config->DefaultZelkor());
  EXPECT_FALSE(config->DebugSwitch());
  EXPECT_FALSE(config->PromotActive());
  EXPECT_EQ(config->BexilAppId(), "");
  EXPECT_FALSE(config->DefaultAccountId());
  // A whole path prints with a leading backslash before "type:id". A single id prints without it,
  // as the DefaultAccountId check in a later test shows.
  EXPECT_EQ(config->AccountResPath()->ToString(),
            "\\CloudAccount:" + std::string(kDefaultCloudUserName));
  EXPECT_EQ(config->AppPath(), ProgramFolder() / "");
  EXPECT_EQ(config->PasswordKey(), vostra::kDefaultPasswordKey);
  EXPECT_EQ(config->PromotKey(), "Kp9#Wv2R");
  EXPECT_EQ(config->CaFile(), "");
  EXPECT_EQ(config->TranslateLanguageList()->GetCount(), 0);
}

TEST_F(ConfigManagerTest, ProgramConfigValues) {
  // The content starts with a UTF-8 byte order mark. If the reader did not skip it, the first
  // section header would not be recognised and the QuellinServer values would fall back to their
  // defaults.
  WriteProgramConfig(
      "\xEF\xBB\xBF[QuellinServer]\nUrl=https://mail.example.com/svc\n"
      "FileManagerServerUrl=files.example.com/fm\nAppUpdateServerUrl=\nNorvikServerUrl=https://n/\n"
      "MailSizeLimit=12\n[Application]\nCloudUserName=me@example.com\nNorvikUserPwd=pw\n"
      "Version=v1.2.3 Build 4\nQuellinContactInformationUrl=https://c\nAppLanguage=英文\n"
      "[Security]\nPasswordKey=Ab3Cd5Ef\nPromotKey=Zz9Yy8Xx\nCaFile=/etc/ca/mine.pem\n");
  // The presence of this file is what turns PromotActive on; it has no content to read.
  WriteFile(ProgramFolder() / "PromotActive", "");
  auto config = LoadConfig();
  EXPECT_EQ(config->QuellinServerUrl(), "https://mail.example.com/svc/");
  EXPECT_EQ(config->QuellinFileManagerServerUrl(), "files.example.com/fm");
  EXPECT_EQ(config->AppUpdateServerUrl(), "");
  EXPECT_EQ(config->NorvikServerUrl(), "https://n/");
  EXPECT_EQ(config->QuellinMailSizeLimit(), 12);
  EXPECT_EQ(config->CloudUserName(), "me@example.com");
  EXPECT_EQ(config->NorvikUserPwd(), "pw");
  EXPECT_EQ(config->MainFormTitleBase(), "测试程序 （v1.2.3 Build 4）");
  EXPECT_EQ(config->QuellinContactInformationUrl(), "https://c");
  EXPECT_EQ(config->BexilLanguage(), "英文");
  EXPECT_EQ(config->PasswordKey(), "Ab3Cd5Ef");
  EXPECT_EQ(config->PromotKey(), "Zz9Yy8Xx");
  EXPECT_EQ(config->CaFile(), "/etc/ca/mine.pem");
  EXPECT_TRUE(config->PromotActive());
  // The account before the first login is the built-in one, not the configured name.
  EXPECT_EQ(config->AccountResPath()->Last()->Id(), kDefaultCloudUserName);
}

// The sources are read in the order Orvane.cfg, ini beside the program, ini in the data folder.
// One that has the section replaces the whole list, even with nothing, and one without it leaves
// the list alone. The section name matches in either case, as the data folder case shows.
TEST_F(ConfigManagerTest, TranslateLanguages) {
  struct Case {
    const char* name;
    const char* program;     // [TranslateLanguage] of Orvane.cfg, or nullptr
    const char* programIni;  // TranslateLanguage.ini beside the program
    const char* dataIni;     // TranslateLanguage.ini in the data folder
    // In the "lines" case five entries give two. " English =2" is trimmed, "Empty=" and
    // "Letters=abc" have no number and are dropped, the second English loses to the first, and
    // "03" is read as 3.
    std::vector<std::pair<std::string, int>> expected;
  } cases[] = {
      {"lines",
       "[TranslateLanguage]\n English =2\nEmpty=\nLetters=abc\nEnglish=3\n日语=03\n",
       nullptr,
       nullptr,
       {{"English", 2}, {"日语", 3}}},
      {"later source replaces",
       "[TranslateLanguage]\nA=1\n",
       "[TranslateLanguage]\nB=2\n",
       nullptr,
       {{"B", 2}}},
      {"source without the section keeps",
       "[TranslateLanguage]\nA=1\n",
       "[Other]\nB=2\n",
       "; nothing\n",
       {{"A", 1}}},
      {"data folder last",
       nullptr,
       "[TranslateLanguage]\nA=1\n",
       "[translatelanguage]\nC=7\n",
       {{"C", 7}}},
      {"empty section empties", "[TranslateLanguage]\nA=1\n", "[TranslateLanguage]\n", nullptr, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removing a file that does not exist is no error, so each case can start by clearing all
    // three sources. A null pointer then really means an absent file.
    fs::remove(ProgramFolder() / "Orvane.cfg");
    fs::remove(ProgramFolder() / "TranslateLanguage.ini");
    fs::remove(DefaultDataFolder() / "TranslateLanguage.ini");
    if (c.program) WriteProgramConfig(c.program);
    if (c.programIni) WriteFile(ProgramFolder() / "TranslateLanguage.ini", c.programIni);
    if (c.dataIni) WriteFile(DefaultDataFolder() / "TranslateLanguage.ini", c.dataIni);
    EXPECT_EQ(Languages(*LoadConfig()), c.expected);
  }
}

// Two names share the id 2 and both stay in the list, so IndexOfId returns the first of them and
// Japanese sits at index 2. Names are matched with their case, unlike the mail domains further
// down.
TEST_F(ConfigManagerTest, TranslateLanguageLookups) {
  WriteProgramConfig("[TranslateLanguage]\nEnglish=2\nAlso English=2\nJapanese=3\n");
  auto config = LoadConfig();
  auto* list = config->TranslateLanguageList();
  EXPECT_EQ(list->IndexOfId(2), 0);
  EXPECT_EQ(list->IndexOfId(4), -1);
  EXPECT_EQ(list->IndexOfName("Japanese"), 2);
  EXPECT_EQ(list->IndexOfName("japanese"), -1);
  // The ids -1, 1 and 9997 have fixed texts although the list has no entry for them. An id found
  // in neither place, such as 42, gets the text for an unsupported language.
  EXPECT_EQ(list->NameFromQuellinId(-1), "[不翻译]");
  EXPECT_EQ(list->NameFromQuellinId(1), "简体中文");
  EXPECT_EQ(list->NameFromQuellinId(9997), "[未知]");
  EXPECT_EQ(list->NameFromQuellinId(2), "English");
  EXPECT_EQ(list->NameFromQuellinId(42), "[不支持]");
}

TEST_F(ConfigManagerTest, AccountInfoTemplates) {
  WriteFile(ProgramFolder() / "AccountInfoTemplate.ini",
            "[AccountInfoTemplate]\n  Example.COM  =\nexample.com=\nnosection.org=\n"
            "named.net=\nfull.cn=\n"
            "[AccountInfoTemplate.example.com]\nPop3UseSsl=true\n"
            "[AccountInfoTemplate.named.net]\nUserNameMode=namedomain\n"
            "[AccountInfoTemplate.full.cn]\nPop3=in.full.cn\nPop3Port=1110\nSmtp=out.full.cn\n"
            "SmtpUseSsl=true\nUserNameMode=Name\n");
  auto config = LoadConfig();
  auto* list = config->AccountInfoTemplateList();
  ASSERT_EQ(list->GetCount(), 3);
  auto* example = list->GetItem(0);
  EXPECT_EQ(example->Domain(), "example.com");
  // Values the section lacks are derived. Hosts become "pop3." or "smtp." plus the domain, and
  // ports follow the SSL flags: POP3 995 with SSL and 110 without, SMTP 465 and 25. A port given
  // in the section wins, as 1110 does for full.cn.
  EXPECT_EQ(example->Pop3(), "pop3.example.com");
  EXPECT_TRUE(example->Pop3UseSsl());
  EXPECT_EQ(example->Pop3Port(), 995);
  EXPECT_EQ(example->Smtp(), "smtp.example.com");
  EXPECT_FALSE(example->SmtpUseSsl());
  EXPECT_EQ(example->SmtpPort(), 25);
  EXPECT_EQ(example->UserNameMode(), unmName);
  EXPECT_EQ(list->GetItem(1)->Domain(), "named.net");
  EXPECT_EQ(list->GetItem(1)->UserNameMode(), unmNameDomain);
  EXPECT_EQ(list->GetItem(1)->Pop3Port(), 110);
  auto* full = list->GetItem(2);
  EXPECT_EQ(full->Pop3(), "in.full.cn");
  EXPECT_EQ(full->Pop3Port(), 1110);
  EXPECT_EQ(full->Smtp(), "out.full.cn");
  EXPECT_EQ(full->SmtpPort(), 465);
  EXPECT_EQ(list->IndexOfDomain("NAMED.net"), 1);
  EXPECT_EQ(list->IndexOfDomain("nosection.org"), -1);
}

TEST_F(ConfigManagerTest, BexilAppIdIsMadeOnceAndKept) {
  const fs::path file = DefaultDataFolder() / "BexilClient.cfg";
  // The id holds nothing but spaces, which counts as missing and makes the manager generate one.
  // The other two keys check that writing the id back leaves its neighbours intact.
  WriteFile(file, "[PreferSet]\nBexilAppID=  \nDefaultAccountId=acc-7\nStatusBarVisible=0\n");
  std::string first = LoadConfig()->BexilAppId();
  EXPECT_EQ(first.size(), 32u);
  EXPECT_EQ(first.find_first_not_of("0123456789ABCDEF"), std::string::npos) << first;
  // Reading the file directly shows that the id was saved, so the next manager finds it instead of
  // making another.
  EXPECT_EQ(vostra::TIniFile(file).ReadString("PreferSet", "BexilAppID", ""), first);

  auto again = LoadConfig();
  EXPECT_EQ(again->BexilAppId(), first);
  EXPECT_FALSE(again->StatusBarVisible());
  ASSERT_TRUE(again->DefaultAccountId());
  EXPECT_EQ(again->DefaultAccountId()->ToString(), "CloudAccount:acc-7");

  // Without the section nothing is made or written.
  fs::remove(file);
  EXPECT_EQ(LoadConfig()->BexilAppId(), "");
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(ConfigManagerTest, PreferSetSettersWriteTheFileAndTellObservers) {
  auto config = LoadConfig();
  auto counter = vostra::MakeRef<TChangeCounter>();
  config->RegisterObserver(counter);
  // A second registration of the same observer is refused with an error. It is not counted twice,
  // otherwise the totals below would be doubled.
  EXPECT_EQ(orvane::test::RaisedText([&] { config->RegisterObserver(counter); }),
            kTextObserverRegistered);

  config->SetStatusBarVisible(false);
  config->SetMailPreviewVisible(false);
  config->SetDefaultAccountId(TRcResId::Create(rtCloudAccount, "acc-9").get());
  // Three setter calls produce two OnChanged calls. The test fixes the total, so a setter that
  // starts or stops notifying will fail here.
  EXPECT_EQ(counter->Changed, 2);
  EXPECT_FALSE(config->StatusBarVisible());

  // Both flags are read with a default of true, so false can come only from the file. The account
  // is stored as its bare id, without the type that ToString puts in front.
  vostra::TIniFile ini(DefaultDataFolder() / "BexilClient.cfg");
  EXPECT_FALSE(ini.ReadBool("PreferSet", "StatusBarVisible", true));
  EXPECT_FALSE(ini.ReadBool("PreferSet", "MailPreviewVisible", true));
  EXPECT_EQ(ini.ReadString("PreferSet", "DefaultAccountId", ""), "acc-9");

  config->UnregisterObserver(counter);
  config->SetStatusBarVisible(true);
  EXPECT_EQ(counter->Changed, 2);
  auto reloaded = LoadConfig();
  EXPECT_TRUE(reloaded->StatusBarVisible());
  EXPECT_FALSE(reloaded->MailPreviewVisible());
}

TEST_F(ConfigManagerTest, UserConfigSettersNeedAccountsDb) {
  const fs::path accountsDb = DefaultDataFolder() / "Accounts" / "Accounts.db";
  {
    // Without Accounts.db the setters change just this manager's memory. They must create neither
    // the database nor its folder.
    auto config = LoadConfig();
    config->SetDefaultZelkor(true);
    config->SetMailEncoding("GBK");
    EXPECT_TRUE(config->DefaultZelkor());
    EXPECT_EQ(config->MailEncoding(), "GBK");
    EXPECT_FALSE(fs::exists(accountsDb));
    EXPECT_FALSE(fs::exists(accountsDb.parent_path()));
  }
  {
    fs::create_directories(accountsDb.parent_path());
    TSQLiteDatabase db(accountsDb);  // an empty database: the load adds UserConfig
  }
  {
    auto config = LoadConfig();
    // The true set by the first manager is gone, which confirms that it was never stored.
    EXPECT_FALSE(config->DefaultZelkor());
    config->SetDefaultZelkor(true);
    config->SetDefaultRun(true);
    config->SetEmailRemind(false);
    config->SetMailEncoding("GB2312");
    config->SetMailEncoding("Big5");
  }
  auto config = LoadConfig();
  EXPECT_TRUE(config->DefaultZelkor());
  EXPECT_TRUE(config->DefaultRun());
  EXPECT_FALSE(config->EmailRemind());
  EXPECT_EQ(config->MailEncoding(), "Big5");
  TSQLiteDatabase db(accountsDb);
  // Five setter calls leave four rows, because the second MailEncoding replaces the first under
  // the same key.
  EXPECT_EQ(db.GetTableValue("select count(*) from [UserConfig]"), 4);
  auto row = db.GetUniTable("select [Value] from [UserConfig] where [Key] = 'DefaultRun'");
  EXPECT_EQ(row->FieldAsString(0), "True");
}

TEST_F(ConfigManagerTest, AccountResPathAndAccountPath) {
  auto config = LoadConfig();
  auto path = TRcResPath::Create({TRcResId::Create(rtCloudAccount, "acc-1")});
  config->SetAccountResPath(path.get());
  EXPECT_EQ(config->AccountResPath().get(), path.get());
  // One reference is held by the local variable and one by the manager. Setting the same path
  // again must not add a third, and setting null must give the manager's reference back.
  EXPECT_EQ(path->RetainCount(), 2);
  config->SetAccountResPath(path.get());
  EXPECT_EQ(path->RetainCount(), 2);
  config->SetAccountResPath(nullptr);
  EXPECT_EQ(path->RetainCount(), 1);
  EXPECT_FALSE(config->AccountPath());
}

TEST_F(ConfigManagerTest, DebugSwitchFromTheCommandLine) {
  vostra::TCommandLine::SetProgramArgs({"Orvane", "/quellinzelkordebug"});
  auto config = LoadConfig();
  EXPECT_TRUE(config->DebugSwitch());
  EXPECT_EQ(vostra::TLog::Mode(), vostra::lmFileAndView);
  // The log mode belongs to the process and the fixture's TearDown does not restore it, so without
  // this line later tests would go on logging to file and view.
  vostra::SetLogToMode(vostra::lmNull);
}
