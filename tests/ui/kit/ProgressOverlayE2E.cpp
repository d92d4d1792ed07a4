// The real program on a real X server: work under the waiting overlay over
// the main window while the stand-in holds its request, then a shut-down
// with a request still held.

#include <gtest/gtest.h>

#include <QApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "biz/BusinessManager.h"
#include "biz/realplatform/RealPlatformManager.h"
#include "tests/support/ui/DemoLogin.h"
#include "tests/support/ui/ProgramSandbox.h"
#include "tests/support/ui/RunOrvane.h"
#include "ui/FormMain.h"
#include "ui/UiTexts.h"
#include "ui/kit/ProgressUtils.h"

namespace orvane::test {
namespace {

using namespace std::chrono_literals;
using ui::IProgressHud;
using ui::IUiQueue;
using vostra::Ref;

constexpr const char* kNumbers = "quellinSeverAction!getPlatformInfo.action";

// The six counts of the number info, in order.
std::vector<std::int64_t> CountsOf(const Ref<biz::IRealPlatformNumberInfo>& aInfo) {
  const biz::TRealPlatformNumberInfo& info = *aInfo->ORealPlatformNumberInfo();
  std::vector<std::int64_t> counts{info.Yz, info.Oz, info.All, info.Nmz, info.Fz, info.Bmz};
  // Ascending by value, not by field. The seeded counts are sorted the same way, so the two lists
  // compare without knowing which entry fills which field.
  std::sort(counts.begin(), counts.end());
  return counts;
}

TEST(ProgressOverlayE2E, WorkRunsUnderTheOverlayAndTheShutDownCancelsHeldWork) {
  if (qgetenv("QT_QPA_PLATFORM") != "xcb" || !std::getenv("DISPLAY"))
    GTEST_SKIP() << "needs an X server";
  ProgramSandbox sandbox;
  standin::TStandin& standin = sandbox.Standin().Server();
  std::vector<std::int64_t> seeded;
  for (const auto& info : standin.Snapshot().NumberInfo) seeded.push_back(info.Count);
  std::sort(seeded.begin(), seeded.end());
  ASSERT_EQ(seeded.size(), 6u);

  std::vector<std::int64_t> shown;
  bool shownWithoutError = false;
  // Declared outside the callback because the second completion holds it by reference and it is
  // read after RunOrvane has returned.
  std::atomic<bool> secondCompleted{false};
  // A failed ASSERT in this callback leaves the callback only, and the checks after RunOrvane
  // still run. The starting values make them fail then: shown is empty and shownWithoutError is
  // false.
  const int code = RunOrvane([&](UiDriver& aUi) {
    auto* window = aUi.Find<ui::TfrmMain>("frmMain");
    ASSERT_TRUE(window);
    // Set before the work starts, or the request could be answered before the overlay has been
    // looked at.
    standin.HoldNext(kNumbers);
    aUi.OnMain([&] {
      // Shared by the work, which fills it, and the completion, which reads it. Both run after
      // this block has returned, so locals held by reference would be gone.
      auto info = std::make_shared<Ref<biz::IRealPlatformNumberInfo>>();
      auto error = std::make_shared<Ref<vostra::IError>>();
      ui::TProgressUtils::ProgressHud(
          window, ui::kTextRefreshing, false, nullptr, nullptr,
          [info, error](const Ref<IProgressHud>&, const Ref<IUiQueue>&) {
            *info = biz::BizRealPlatformManager()->GetRealPlatformNumberInfo(error.get());
          },
          [&, info, error](const Ref<IProgressHud>&, bool) {
            shownWithoutError = *info && !*error;
            if (*info) shown = CountsOf(*info);
          });
    });
    ASSERT_TRUE(standin.WaitHeld(kNumbers, 1, 10s));
    QWidget* overlay = aUi.Find("frmProgressHud");
    ASSERT_TRUE(aUi.WaitUntil([&] { return QApplication::activeModalWidget() == overlay; }));
    EXPECT_TRUE(aUi.OnMain([&] {
      return overlay->findChild<QWidget*>("hudIndicator")->isVisible() &&
             overlay->findChild<QWidget*>("hudText")->isVisible();
    }));
    aUi.Screenshot(window, "progress_overlay");

    standin.Release(kNumbers);
    ASSERT_TRUE(aUi.WaitUntil([&] { return !shown.empty(); }));
    // The overlay leaving is not enough: the main window also has to be active again, so a modal
    // block left behind would fail here.
    EXPECT_TRUE(aUi.WaitUntil([&] {
      return !aUi.Find("frmProgressHud") && !QApplication::activeModalWidget() &&
             window->isActiveWindow();
    }));
    aUi.Screenshot(window, "progress_overlay_done");

    // A second piece of work is still held when the user closes the window.
    standin.HoldNext(kNumbers);
    aUi.OnMain([&] {
      // Runs without an overlay, so no modal window stands between the user and the main window
      // when it is closed below.
      ui::TProgressUtils::Progress(
          nullptr,
          [](const Ref<IUiQueue>&) { biz::BizRealPlatformManager()->GetRealPlatformNumberInfo(); },
          [&] { secondCompleted = true; });
    });
    ASSERT_TRUE(standin.WaitHeld(kNumbers, 1, 10s));
    // Quits with the request still held. The run then has to end with code 0, without the second
    // completion and without a log line about work still running.
    Quit(aUi, window);
  });

  EXPECT_EQ(code, 0);
  EXPECT_TRUE(shownWithoutError);
  EXPECT_EQ(shown, seeded);
  EXPECT_FALSE(secondCompleted);
  for (const std::string& line : sandbox.LogLines())
    EXPECT_EQ(line.find("still running"), std::string::npos) << line;
}

}  // namespace
}  // namespace orvane::test
