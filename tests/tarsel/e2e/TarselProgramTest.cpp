#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <chrono>

#include "framework/log/Log.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/TestEnv.h"
#include "tests/support/WaitUntil.h"
#include "updater/core/Sha256.h"
#include "updater/core/Texts.h"

namespace tarsel {
namespace {

using namespace std::chrono_literals;
using orvane::test::FakeHttpServer;
using orvane::test::FakeReply;
using orvane::test::ReadFile;
using orvane::test::TempDir;
using orvane::test::WriteFile;

// A setup program that leaves a marker beside itself.
const std::string kSetup =
    "#!/bin/sh\n"
    "echo installed > \"$(dirname \"$0\")/marker\"\n";

std::vector<std::string> FilesIn(const std::filesystem::path& aFolder) {
  std::vector<std::string> names;
  for (auto& e : std::filesystem::directory_iterator(aFolder))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(TarselProgram, DownloadsVerifiesAndStartsTheSetup) {
  static int argc = 1;
  static char name[] = "test_tarsel_e2e";
  static char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);

  TempDir dir;
  FakeHttpServer server;
  server.On("/Update/Install/Setup.sh",
            FakeReply::Bytes(kSetup).Streamed(FakeReply::Framing::Length, 16, 5ms));

  // The updater runs from a copy beside its job, as Orvane leaves it.
  auto program = dir / "Tarsel";
  std::filesystem::copy_file(TARSEL_PROGRAM, program);
  auto install = dir / "Install";
  WriteFile(dir / "Tarsel.json", "\xEF\xBB\xBF{\"Url\":\"" +
                                     server.Url("/Update/Install/Setup.sh") + "\",\"SavePath\":\"" +
                                     install.string() +
                                     "\",\"ShortDescribe\":\"e2e\",\"DoExec\":true,\"Sha256\":\"" +
                                     TSha256::HexOf(kSetup) + "\"}");

  QProcess tarsel;
  auto env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("XDG_RUNTIME_DIR", QString::fromStdString(dir.Path().string()));
  tarsel.setProcessEnvironment(env);
  tarsel.setWorkingDirectory(QString::fromStdString(dir.Path().string()));
  tarsel.start(QString::fromStdString(program.string()), {});
  ASSERT_TRUE(tarsel.waitForStarted(10000));
  ASSERT_TRUE(tarsel.waitForFinished(60000)) << "Tarsel did not end";
  EXPECT_EQ(tarsel.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(tarsel.exitCode(), 0) << tarsel.readAllStandardError().toStdString();

  EXPECT_EQ(ReadFile(install / "Setup.sh"), kSetup);
  // The setup program runs detached: wait until it has written its whole
  // marker (the file exists before the text is in it).
  auto marker = [&] { return ReadFile(install / "marker"); };
  orvane::test::WaitUntil([&] { return marker() == "installed\n"; }, 20s);
  EXPECT_EQ(marker(), "installed\n");
  // Nothing else in the folder: no temporary file was left behind.
  EXPECT_EQ(FilesIn(install), (std::vector<std::string>{"Setup.sh", "marker"}));
  EXPECT_EQ(server.Count("/Update/Install/Setup.sh"), 1u);
  // The updater's own log lies beside its job.
  auto log = ReadFile(dir / "Tarsel.log");
  EXPECT_NE(log.find(vostra::kTextLogStarted), std::string::npos) << log;
  EXPECT_NE(log.find(std::string(texts::kLogDownloaded) + " = " + (install / "Setup.sh").string()),
            std::string::npos)
      << log;
  EXPECT_NE(log.find(vostra::kTextLogEnded), std::string::npos) << log;
}

}  // namespace
}  // namespace tarsel
