// The developer's inquiry test form: its overlay tests end as they always
// do, every call opens another window, and writing without a test address
// opens nothing.

#include "ui/develop/FrmDebug.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <optional>

#include "tests/support/mail/MailRoot.h"
#include "tests/support/ui/QtAppFixture.h"
#include "ui/UiTexts.h"
#include "ui/core/Progress.h"
#include "ui/core/Timings.h"
#include "ui/kit/QtMainThreadPoster.h"
#include "ui/mail/MailWriter.h"

namespace orvane::test {
namespace {

using namespace std::chrono_literals;
using ui::TfrmDebug;

// Drives the debug form through real button clicks while the Qt event loop runs its overlay work.
// SetUp installs a main-thread poster, through which finished workers reach the form, and then the
// mail root; TearDown undoes both in reverse. Tests watch the form's title, the requests recorded
// by the presenter, and the number of open windows. A test may leave forms open, because TearDown
// waits for the workers and then deletes them.
class DebugFormTest : public QtAppTest {
 protected:
  void SetUp() override {
    QtAppTest::SetUp();
    FApp->setQuitOnLastWindowClosed(false);
    ui::TProgressQueue::SetMainThreadPoster(std::make_shared<ui::TQtMainThreadPoster>());
    FRoot.emplace();
  }
  void TearDown() override {
    // Workers and their queued completions must drain first, since a completion could otherwise
    // arrive after its form or the poster is gone.
    EXPECT_TRUE(QTest::qWaitFor([] {
      return ui::TProgressQueue::LiveWorkers() == 0 &&
             ui::TProgressQueue::PendingCompletions() == 0;
    }));
    // topLevelWidgets returns a list by value, so deleting windows inside the loop does not
    // disturb the iteration.
    for (QWidget* window : QApplication::topLevelWidgets())
      if (dynamic_cast<TfrmDebug*>(window)) delete window;
    FRoot.reset();
    ui::TProgressQueue::SetMainThreadPoster(nullptr);
    QtAppTest::TearDown();
  }
  static int Forms() {
    int forms = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
      if (dynamic_cast<TfrmDebug*>(window) && window->isVisible()) ++forms;
    return forms;
  }

  std::optional<MailRoot> FRoot;
};

TEST_F(DebugFormTest, TheOverlayTestsEndWithRunOkAndTheServerBox) {
  // Both simulated work durations are set to 0 ms, so the waits below depend on the event loop
  // alone.
  ui::TTimingsScope timings(&ui::TTimings::DebugLoadWork, 0ms);
  timings.Set(&ui::TTimings::DebugDeleteWork, 0ms);
  TfrmDebug* form = TfrmDebug::ShowForm();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  QTest::mouseClick(form->Button2, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->windowTitle() == ui::kTextDebugRunOk; }));

  QTest::mouseClick(form->Button3, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !FPresenter->Requests.empty(); }));
  EXPECT_EQ(FPresenter->Requests[0].Text, ui::kTextCannotReachServerEllipsis);
  EXPECT_EQ(FPresenter->Requests[0].Type, ui::mtError);
}

TEST_F(DebugFormTest, EveryCallOpensAnotherWindowAndWritingWithoutATestAddressOpensNothing) {
  TfrmDebug* first = TfrmDebug::ShowForm();
  TfrmDebug* second = TfrmDebug::ShowForm();
  EXPECT_NE(first, second);
  EXPECT_EQ(Forms(), 2);
  QTest::mouseClick(first->Button1, Qt::LeftButton);
  // One pass of the event loop gives anything the click posted a chance to open a window.
  QTest::qWait(0);
  EXPECT_TRUE(ui::TFrmMailWriter::OpenWindows().empty());
  QPointer<TfrmDebug> closed(second);
  second->close();
  EXPECT_TRUE(QTest::qWaitFor([&] { return closed.isNull(); })) << "a closed form frees itself";
  EXPECT_EQ(Forms(), 1);
}

}  // namespace
}  // namespace orvane::test
