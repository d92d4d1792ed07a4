// The real program on a real X server: the close question in the program's
// own box, the industry picker loading and picking, and a box of each kind
// with a long text.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

#include "biz/BusinessManager.h"
#include "framework/manager/ResourceManager.h"
#include "tests/support/ui/ProgramSandbox.h"
#include "tests/support/ui/RunOrvane.h"
#include "ui/FormMain.h"
#include "ui/UiTexts.h"
#include "ui/kit/MessageDlg.h"
#include "ui/kit/PopupIndustry.h"
#include "ui/kit/UiUtils.h"

namespace orvane::test {
namespace {

using namespace std::chrono_literals;
using ui::TFrmMsgDlg;
using ui::TUiUtils;

// The same route is used to hold, await and release the request, so the three calls must agree on
// it.
constexpr const char* kIndustryRoute = "industry!getIndustryList.action";
// The text must be long enough to push a box above kBoxHeight, which the loop over the kinds
// checks.
const char* const kLongText =
    "服务器返回了一个无法识别的结果，请检查网络连接是否正常，稍后再试一次；如果问题仍然存在，"
    "请联系客服并提供本窗口中的全部内容，以便我们尽快为您查明原因并解决问题。";

// The visible texts of a box's two buttons.
QString ButtonsOf(TFrmMsgDlg* aBox) {
  // Hidden buttons are skipped, so a box with a single button gives one bracketed text and a
  // yes/no box gives "[是][否]".
  QString texts;
  for (QPushButton* button : {aBox->BtnOk, aBox->BtnCancel})
    if (button->isVisible()) texts += "[" + button->text() + "]";
  return texts;
}

// The steps share one run of the program, and their order matters: the last answer ends it, so
// everything that needs the main window comes before. Widgets are read through OnMain or polled
// with WaitUntil, because the program goes on working while the script runs.
TEST(MessageBoxesE2E, TheCloseQuestionThePickerAndEveryKindOfBox) {
  if (qgetenv("QT_QPA_PLATFORM") != "xcb" || !std::getenv("DISPLAY"))
    GTEST_SKIP() << "needs an X server";
  ProgramSandbox sandbox;
  standin::TStandin& standin = sandbox.Standin().Server();

  // Declared outside the script because the picker's callback keeps a reference to it and writes
  // it long after the call that opened the picker.
  std::string picked;
  const int code = RunOrvane([&](UiDriver& aUi) {
    auto* window = aUi.Find<ui::TfrmMain>("frmMain");
    ASSERT_TRUE(window);

    // The close question, answered "否": the program runs on.
    auto* box = qobject_cast<TFrmMsgDlg*>(aUi.OpenModal([window] { window->BtnCloseClick(); }));
    // The cast gives null for any other kind of dialog, so this also proves that no stock message
    // box was used.
    ASSERT_TRUE(box) << "the program's own box asks";
    EXPECT_EQ(aUi.OnMain([&] { return ButtonsOf(box); }), "[是][否]");
    aUi.Screenshot(box, "close_question");
    // AnswerBox hands back the title and text of the box it answered, so they can be checked after
    // the box is gone.
    AnsweredBox answered = aUi.AnswerBox(QString::fromUtf8(ui::kTextButtonNo));
    EXPECT_EQ(answered.Title, QString::fromUtf8(ui::kTitleConfirmation));
    EXPECT_EQ(answered.Text, QString::fromUtf8(ui::kTextAskQuit));
    // The window must still show and no modal box may remain before the picker is opened.
    EXPECT_TRUE(aUi.WaitUntil(
        [window] { return window->isVisible() && !QApplication::activeModalWidget(); }));

    // The picker below a button at the window's top left, while the stand-in
    // holds the industry list.
    standin.HoldNext(kIndustryRoute);
    // The anchor is a child of the main window, which owns it and deletes it.
    QPushButton* anchor = aUi.OnMain([&] {
      auto* button = new QPushButton(QString::fromUtf8("选择行业"), window);
      button->setObjectName("IndustryAnchor");
      button->setGeometry(20, 20, 120, 32);
      button->show();
      // The callback receives only a path; LastTitle turns it into the title that is compared at
      // the end of the picker's part.
      TUiUtils::AlertGetIndustry(button, [&picked](const vostra::IResPath& aPath) {
        picked = biz::BizResourceManager()->LastTitle(aPath);
      });
      return button;
    });
    // Once the request is known to be held, the lists cannot fill yet, so the loading overlay can
    // be observed without a race.
    ASSERT_TRUE(standin.WaitHeld(kIndustryRoute, 1, 10s));
    auto* left = aUi.Find<QListWidget>("LeftListBox");
    auto* right = aUi.Find<QListWidget>("RightListBox");
    ASSERT_TRUE(left && right);
    ASSERT_TRUE(aUi.WaitUntil([left] {
      auto* overlay = left->findChild<QWidget*>("hudRoot");
      return overlay && overlay->isVisible();
    }));
    aUi.Screenshot(window, "industry_loading");
    auto* popup = aUi.Find<ui::TAlertIndustryPopup>("AlertIndustryPopup");
    ASSERT_TRUE(popup);
    // Below its button, moved up only as far as the screen needs.
    EXPECT_TRUE(aUi.OnMain([popup, anchor] {
      // The expected corner is the anchor's bottom left in screen coordinates, here 32 pixels
      // below its top.
      const QPoint below = anchor->mapToGlobal(QPoint(0, anchor->height()));
      const QRect screen = anchor->screen()->availableGeometry();
      const QRect shown = popup->geometry();
      // QRect::bottom() is the last row inside the rectangle, hence the + 1. With rows 0 to 767
      // and a popup 300 high, the lowest allowed top is 767 - 300 + 1 = 468, which fills rows 468
      // to 767.
      return shown.left() == below.x() &&
             shown.top() == std::min(below.y(), screen.bottom() - shown.height() + 1) &&
             screen.contains(shown);
    })) << "the picker opens below its button";

    standin.Release(kIndustryRoute);
    ASSERT_TRUE(aUi.WaitUntil([right] { return right->count() == 3; }));
    // The overlay must be gone as a child, not merely hidden.
    ASSERT_TRUE(aUi.WaitUntil([right] { return !right->findChild<QWidget*>("hudRoot"); }));
    // Nothing has been clicked yet, so the picker itself selected this entry and filled the right
    // list for it.
    EXPECT_EQ(aUi.OnMain([left] { return left->currentItem()->text(); }),
              QString::fromUtf8("电子产品"));
    // The row is made current before its place is measured, since that can scroll the list.
    // visualItemRect is in viewport coordinates, so the double click goes to the viewport and not
    // to the list.
    QPoint row = aUi.OnMain([right] {
      const auto found = right->findItems(QString::fromUtf8("手机配件"), Qt::MatchExactly);
      right->setCurrentItem(found.value(0));
      return right->visualItemRect(found.value(0)).center();
    });
    aUi.Screenshot(window, "industry_list");
    aUi.DoubleClick(right->viewport(), row);
    // The choice is read only after the popup has closed.
    EXPECT_TRUE(aUi.WaitUntil([] { return !QApplication::activePopupWidget(); }));
    EXPECT_EQ(aUi.OnMain([&] { return picked; }), "手机配件");

    // One box of each kind with a long text.
    struct Kind {
      // Name serves both as the screenshot's name and as the label of a failure; Answer is the
      // text of the button that closes the box.
      const char* Name;
      std::function<void()> Open;
      const char* Answer;
    };
    const Kind kinds[] = {
        {"box_warning", [] { TUiUtils::AlertWarnMsgDlg(kLongText); }, ui::kTextButtonOk},
        {"box_error", [] { TUiUtils::AlertErrorMsgDlg(kLongText); }, ui::kTextButtonOk},
        {"box_information", [] { TUiUtils::AlertInformationMsgDlg(kLongText); }, ui::kTextButtonOk},
        {"box_confirmation", [] { TUiUtils::AlertConfirmationMsgDlg(kLongText, ui::mbtOKCancel); },
         ui::kTextButtonCancel},
    };
    for (const Kind& kind : kinds) {
      auto* shown = qobject_cast<TFrmMsgDlg*>(aUi.OpenModal(kind.Open));
      ASSERT_TRUE(shown) << kind.Name;
      // Staying at kBoxHeight would mean that the box did not grow for the long text.
      EXPECT_GT(aUi.OnMain([shown] { return shown->height(); }), TFrmMsgDlg::kBoxHeight)
          << kind.Name;
      EXPECT_FALSE(aUi.OnMain([shown] { return shown->MsgImage->pixmap().isNull(); })) << kind.Name;
      aUi.Screenshot(shown, kind.Name);
      // The text is compared whole, so a shortened one would fail.
      EXPECT_EQ(aUi.AnswerBox(QString::fromUtf8(kind.Answer)).Text, QString::fromUtf8(kLongText));
    }

    // "是" ends the program.
    aUi.OpenModal([window] { window->BtnCloseClick(); });
    aUi.AnswerBox(QString::fromUtf8(ui::kTextButtonYes));
  });
  // Zero shows that the program ended normally after "是".
  EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace orvane::test
