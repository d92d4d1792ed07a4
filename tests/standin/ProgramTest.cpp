// The program orvane-standin as scripts/run starts it.

#include <gtest/gtest.h>

#include <fcntl.h>

#include "framework/server/HttpClient.h"
#include "framework/util/IniFile.h"
#include "tests/standin/ChildProcess.h"
#include "tests/standin/StandinTestSupport.h"

namespace orvane::test {
namespace {

constexpr std::chrono::seconds kStartTime{30};

TEST(Program, ServesWritesItsAddressesAndStopsCleanlyOnSigterm) {
  TempDir folder;
  const auto ini = folder / "AppConfig.Ini";
  WriteFile(ini, "[Server]\nOrvaneUrl=http://old.example/\n[Develop]\nDebugMode=1\n");
  const auto cfg = folder / "Orvane.cfg";
  WriteFile(cfg, "[QuellinServer]\nUrl=http://old.example/Quellin/\nMailSizeLimit=9\n");
  ChildProcess program({ORVANE_STANDIN_PROGRAM, "--port", "0", "--port-file",
                        (folder / "port").string(), "--app-config", ini.string(), "--orvane-cfg",
                        cfg.string(), "--state", (folder / "state").string()},
                       folder / "output.txt");
  ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(folder / "port"); }, kStartTime))
      << ReadFile(folder / "output.txt");
  const std::string port = ReadFile(folder / "port");

  vostra::TIniFile config(ini);
  const std::string business = config.ReadString("Server", "OrvaneUrl", "");
  EXPECT_EQ(business, "http://127.0.0.1:" + port.substr(0, port.size() - 1) + "/Parvex/");
  EXPECT_EQ(config.ReadString("Server", "FileUrl", ""), business);
  EXPECT_EQ(config.ReadString("Server", "ParvexUrl", ""),
            business.substr(0, business.size() - std::string("Parvex/").size()));
  EXPECT_TRUE(config.ReadString("Server", "AppUpdateUrl", "").ends_with("/Orvane/"));
  EXPECT_EQ(config.ReadString("Develop", "DebugMode", ""), "1");
  // The mail side's addresses in Orvane.cfg; the file manager without a scheme.
  vostra::TIniFile orvaneCfg(cfg);
  const std::string root = business.substr(0, business.size() - std::string("Parvex/").size());
  EXPECT_EQ(orvaneCfg.ReadString("QuellinServer", "Url", ""), root + "Quellin/");
  EXPECT_EQ(orvaneCfg.ReadString("QuellinServer", "FileManagerServerUrl", ""),
            root.substr(std::string("http://").size()) + "FileManager/");
  EXPECT_EQ(orvaneCfg.ReadString("QuellinServer", "MailSizeLimit", ""), "9");
  EXPECT_EQ(orvaneCfg.ReadString("Links", "AttachIconUrl", ""), root + "attachicon/");

  StandinClient client(business);
  EXPECT_EQ(client.Ok("quellinSeverAction!login.action",
                      {"username", "demo", "password", DemoToken()})["userId"],
            kDemoId);
  client.Ok("product!addGroup.action",
            {"userId", kDemoId, "groupId", "", "groupName", "Before SIGTERM"});
  // A binding carries the mail password: neither the log nor the state shows it.
  const std::string mailToken = StandinServer::Token("mail-secret");
  std::vector<vostra::THttpFormPart> binding;
  for (auto [name, value] : {std::pair<std::string, std::string>{"smtp_password", mailToken},
                             {"smtp_useremail", "demo@orvane.example"}})
    binding.push_back({name, "", "", value, {}, nullptr});
  EXPECT_EQ(vostra::THttpClient()
                .PostMultipart(root + "Quellin/mailOprAction!saveUserMailInfo.action?", binding)
                .Status,
            200);

  program.Signal(SIGTERM);
  EXPECT_EQ(program.WaitExit(kStartTime), 0);
  EXPECT_NE(ReadFile(folder / "state" / "state.json").find("Before SIGTERM"), std::string::npos);
  // One line per request, and never a body: no token reaches the log.
  const std::string output = ReadFile(folder / "output.txt");
  EXPECT_NE(output.find("POST /Parvex/quellinSeverAction!login.action 200"), std::string::npos)
      << output;
  EXPECT_EQ(output.find(DemoToken()), std::string::npos);
  EXPECT_EQ(output.find(mailToken), std::string::npos);
  EXPECT_NE(output.find("POST /Quellin/mailOprAction!saveUserMailInfo.action 200"),
            std::string::npos)
      << output;
  EXPECT_EQ(ReadFile(folder / "state" / "state.json").find(mailToken), std::string::npos);
}

TEST(Program, ABadSeedEndsItWithTheFileAndPath) {
  TempDir folder;
  WriteFile(folder / "seed.json",
            R"({"users": [{"userId": "1", "user": {"account": "x"}, "password": 5}]})");
  ChildProcess program(
      {ORVANE_STANDIN_PROGRAM, "--port", "0", "--seed", (folder / "seed.json").string()},
      folder / "output.txt");
  std::optional<int> exit = program.WaitExit(kStartTime);
  ASSERT_TRUE(exit);
  EXPECT_NE(*exit, 0);
  const std::string output = ReadFile(folder / "output.txt");
  EXPECT_NE(output.find("seed.json: /users/0/password"), std::string::npos) << output;
}

}  // namespace
}  // namespace orvane::test
