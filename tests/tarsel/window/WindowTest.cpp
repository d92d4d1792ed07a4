/*
 * Runs the real updater window and its downloader against a local HTTP server, with the message
 * box and the setup launcher replaced by recorders. A test registers a reply, writes the job file,
 * then shows the form, which starts the work by itself. The outcome is read from the window's
 * visibility, the recorded messages, the launcher's list and the files in the Install folder. The
 * reply and the job must be in place before show(), because the form picks them up from there on.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <chrono>

#include "framework/platform/Paths.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/TestEnv.h"
#include "tests/support/WaitUntil.h"
#include "tests/tarsel/support/RecordingLauncher.h"
#include "tests/tarsel/window/RecordingPresenter.h"
#include "updater/app/Upgrade.h"
#include "updater/core/Sha256.h"
#include "updater/core/Texts.h"

#include <fmt/printf.h>

namespace tarsel {
namespace {

using namespace std::chrono_literals;
using orvane::test::FakeHttpServer;
using orvane::test::FakeReply;
using orvane::test::ReadFile;
using orvane::test::TempDir;
using orvane::test::WriteFile;

class TarselWindow : public ::testing::Test {
 protected:
  // QApplication keeps a reference to argc and uses argv for its whole life, so both are static.
  // The object is created once and not deleted, since Qt allows only one application object at a
  // time.
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "test_tarsel_window";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
  }

  void SetUp() override { vostra::platform::OverrideProgramFolder(FProgramDir.Path(), "Tarsel"); }
  void TearDown() override { vostra::platform::OverrideProgramFolder({}); }

  // The presenter belongs to the form but writes into the fixture's FShown. That list outlives the
  // form, which is a local of the test body, so messages can still be read after the window has
  // closed.
  std::unique_ptr<TForm1> MakeForm() {
    return std::make_unique<TForm1>(std::make_unique<test::TRecordingPresenter>(&FShown),
                                    FLauncher);
  }

  // Writes the job beside the "program" as Orvane does: UTF-8 with a byte-order mark.
  void WriteJob(const std::string& aPath, const std::string& aSha256) {
    WriteFile(FProgramDir / "Tarsel.json",
              "\xEF\xBB\xBF{\"Url\":\"" + FServer.Url(aPath) + "\",\"SavePath\":\"" +
                  (FProgramDir / "Install").string() +
                  "\",\"ShortDescribe\":\"test\",\"DoExec\":true,\"Sha256\":\"" + aSha256 + "\"}");
  }

  // With the error_code overload a folder that does not exist yields an empty range instead of an
  // exception, so "never created" and "created but empty" both count as 0.
  std::size_t SavedCount() {
    std::size_t n = 0;
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(FProgramDir / "Install", ec)) (void)e, ++n;
    return n;
  }

  TempDir FProgramDir;
  FakeHttpServer FServer;
  QStringList FShown;
  vostra::Ref<test::TRecordingLauncher> FLauncher = vostra::MakeRef<test::TRecordingLauncher>();
};

TEST_F(TarselWindow, LooksAsDesigned) {
  auto form = MakeForm();
  EXPECT_EQ(form->size(), QSize(428, 113));
  EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(form->windowTitle(), QString::fromUtf8(texts::kCaption));
  EXPECT_EQ(form->BtnClose->text(), QString::fromUtf8(texts::kCloseButton));
  EXPECT_EQ(form->ProgressBar1->height(), 8);
  EXPECT_EQ(form->Timer1.interval(), 100);
  EXPECT_EQ(form->Text1->textFormat(), Qt::PlainText);
}

TEST_F(TarselWindow, WithoutAJobTheWindowClosesSilently) {
  auto form = MakeForm();
  form->show();
  // qWaitFor keeps the event loop turning while it waits, which the form's timer and queued calls
  // need in order to run.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); }, 5000));
  EXPECT_TRUE(FShown.isEmpty());
  EXPECT_EQ(form->Downloader(), nullptr);
}

// The script line is 10 bytes, so the whole body is 100,010 bytes; the size text checked in the
// progress test depends on this.
const std::string kSetup = "#!/bin/sh\n" + std::string(100'000, 's');
constexpr const char* kPath = "/Update/Install/Setup.bin";

TEST_F(TarselWindow, CompleteDownloadOpensTheSetupAndCloses) {
  FServer.On(kPath, FakeReply::Bytes(kSetup));
  WriteJob(kPath, TSha256::HexOf(kSetup));
  auto form = MakeForm();
  form->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); }, 20000));
  EXPECT_TRUE(FShown.isEmpty());
  EXPECT_EQ(ReadFile(FProgramDir / "Install" / "Setup.bin"), kSetup);
  EXPECT_EQ(FLauncher->Opened().size(), 1u);
}

TEST_F(TarselWindow, NotFoundShowsTheNetworkErrorAndStaysOpen) {
  FServer.On(kPath, FakeReply::Text(404, "missing"));
  WriteJob(kPath, TSha256::HexOf(kSetup));
  auto form = MakeForm();
  form->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !FShown.isEmpty(); }, 20000));
  EXPECT_EQ(FShown, QStringList{QString::fromUtf8("网络出错:404 Not Found")});
  // The failure has been handled; whatever that queued runs now, and the
  // window is still there.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(form->Downloader()->State().Snapshot().Phase, TDownloadPhase::Failed);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(SavedCount(), 0u);
  EXPECT_TRUE(FLauncher->Opened().empty());
  form->BtnClose->click();
  EXPECT_FALSE(form->isVisible());
}

TEST_F(TarselWindow, AFailureThatCrossesTheCloseShowsNothingAfterwards) {
  FServer.On(kPath, FakeReply::Text(404, "missing"));
  WriteJob(kPath, TSha256::HexOf(kSetup));
  auto form = MakeForm();
  form->show();
  // Only the window's own start runs: no event loop turns from here on until
  // the close, so the failure cannot be handed over before it.
  QCoreApplication::sendPostedEvents(form.get(), QEvent::MetaCall);
  ASSERT_NE(form->Downloader(), nullptr);
  // The download fails while the main thread is busy; the user closes before
  // the failure is handed over.
  orvane::test::WaitUntil([&] { return form->Downloader()->State().Snapshot().Finished(); }, 20s);
  ASSERT_EQ(form->Downloader()->State().Snapshot().Phase, TDownloadPhase::Failed);
  form->BtnTopClose->click();  // joins the worker: its hand-over is queued by now
  // Delivers the queued hand-over to a window that is already closed; the checks below show that
  // it brings up no message.
  QCoreApplication::processEvents();
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(FShown.isEmpty()) << FShown.join("|").toStdString();
}

TEST_F(TarselWindow, DigestMismatchSaysSoAndKeepsNothing) {
  FServer.On(kPath, FakeReply::Bytes(kSetup));
  // The download itself completes, but the job carries the digest of other content, so only the
  // digest check can fail.
  WriteJob(kPath, TSha256::HexOf("another file"));
  auto form = MakeForm();
  form->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !FShown.isEmpty(); }, 20000));
  EXPECT_EQ(FShown, QStringList{QString::fromUtf8(texts::kNetworkError) +
                                QString::fromUtf8(texts::kDigestMismatch)});
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(SavedCount(), 0u);
  EXPECT_TRUE(FLauncher->Opened().empty());
}

TEST_F(TarselWindow, ASetupThatCannotBeOpenedShowsTheReasonAndStaysOpen) {
  FServer.On(kPath, FakeReply::Bytes(kSetup));
  WriteJob(kPath, TSha256::HexOf(kSetup));
  // The launcher records the path before it reports the failure, and the reason given here ends up
  // after the prefix in the message.
  FLauncher->FailWith("Exec format error");
  auto form = MakeForm();
  form->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !FShown.isEmpty(); }, 20000));
  EXPECT_EQ(FShown, QStringList{QString::fromUtf8("打开安装程序失败:Exec format error")});
  EXPECT_TRUE(form->isVisible());
  // The download was complete and its digest matched, so the file stays on disk although it could
  // not be opened.
  EXPECT_EQ(ReadFile(FProgramDir / "Install" / "Setup.bin"), kSetup);
  form->BtnClose->click();
  EXPECT_FALSE(form->isVisible());
}

TEST_F(TarselWindow, ShowsProgressAndClosingMidwayLeavesNoFile) {
  // Long pauses between pieces: the download cannot end before the window is closed.
  FServer.On(kPath, FakeReply::Bytes(kSetup).Streamed(FakeReply::Framing::Length, 1'000, 2s));
  WriteJob(kPath, TSha256::HexOf(kSetup));
  auto form = MakeForm();
  form->show();
  // The 1,000-byte pieces come two seconds apart, so all 100,010 bytes would take about 200
  // seconds, far beyond this 20-second limit. The close below therefore falls in the middle of the
  // download.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return form->Text2->text().startsWith(QString::fromUtf8("已完成 ")) &&
               form->ProgressBar1->value() > 0;
      },
      20000));
  EXPECT_TRUE(form->Text1->text().startsWith(QString::fromUtf8("(已复制")));
  // 100,010 / 1024 is about 97.67, which is shown rounded to 98.
  EXPECT_TRUE(form->Text1->text().contains(QString::fromUtf8(",共98K)")));
  form->BtnTopClose->click();
  EXPECT_FALSE(form->isVisible());
  ASSERT_NE(form->Downloader(), nullptr);
  // Read straight after the click, without a wait: closing has to bring the download to its final
  // state before it returns, and the downloader must still exist afterwards.
  EXPECT_EQ(form->Downloader()->State().Snapshot().Phase, TDownloadPhase::Cancelled);
  EXPECT_EQ(SavedCount(), 0u);
  EXPECT_TRUE(FShown.isEmpty());
  EXPECT_TRUE(FLauncher->Opened().empty());
}

}  // namespace
}  // namespace tarsel
