// The real program on a real X server: the demo user's inquiry tab receives
// the inquiries of both stores under its progress panel, opens a buyer's
// mail after receiving it, deletes an inquiry after the question, and offers
// a refused reply again until it is sent.

#include <gtest/gtest.h>

#include <QFont>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <cstdlib>
#include <memory>
#include <string>

#include "framework/core/Ref.h"
#include "inquiry/config/ConfigManager.h"
#include "inquiry/inquiry/InquiryManager.h"
#include "tests/support/ui/DemoLogin.h"
#include "tests/support/ui/PageScripts.h"
#include "tests/support/ui/ProgramSandbox.h"
#include "tests/support/ui/RunOrvane.h"
#include "tests/support/ui/UiDriver.h"
#include "ui/FormMain.h"
#include "ui/UiTexts.h"
#include "ui/inquiry/FrameInquiryInfo.h"
#include "ui/mail/HtmlEditorSurface.h"
#include "ui/mail/HtmlViewSurface.h"
#include "ui/mail/MailWriter.h"
#include "ui/mail/ViewInquiry.h"
#include "ui/mail/WriteInquiry.h"

namespace orvane::test {
namespace {

using inquiry::InquiryManager;
using inquiry::TRcResPath;
using ui::TFrmViewInquiry;
using vostra::Ref;

constexpr const char* kMessageList = "desktopMessage!getMessageList.action";
constexpr const char* kSendMail = "mailOprAction!sendMailInfo.action";

// The tab as the script sees it; every call runs on the main thread.
class InquiryTabScript {
 public:
  InquiryTabScript(UiDriver& aUi, ui::TFreInquiryInfo* aFrame) : FUi(aUi), FFrame(aFrame) {}

  Ref<TRcResPath> PathOf(const std::string& aCloudId) {
    return FUi.OnMain([&]() -> Ref<TRcResPath> {
      const Ref<TRcResPath> account = inquiry::ConfigManager()->AccountResPath();
      const auto record = InquiryManager()->GetInquiryByCloudMessageid(account.get(), aCloudId);
      return record ? account->Append(record->ResId()) : nullptr;
    });
  }
  // The count each visible platform row shows ("" when none).
  QStringList Counts() {
    return FUi.OnMain([&] {
      QStringList counts;
      for (int row = 0; row < FFrame->lbPlatform->count(); ++row) {
        QListWidgetItem* item = FFrame->lbPlatform->item(row);
        auto* label = Label(FFrame->lbPlatform, row, "TextCount");
        if (!item->isHidden()) counts << (label && !label->isHidden() ? label->text() : QString());
      }
      return counts;
    });
  }
  // Clicks the store, the buyer and the row of the inquiry aCloudId as a
  // user does; false when one is not listed.
  bool Choose(const std::string& aCloudId) {
    const Ref<TRcResPath> path = PathOf(aCloudId);
    if (!path) return false;
    const auto record = FUi.OnMain([&] { return InquiryManager()->GetInquiry(path.get()); });
    const int store = FUi.OnMain([&] {
      return FFrame->Ctrl_FindPlatFormIndex(
          FFrame->Path()
              ->Append(inquiry::TRcResId::Create(inquiry::rtPlatform, record->PlatformType()).get())
              .get());
    });
    // The buyers and then the inquiries are read on workers.
    if (store < 0 || !ClickRow(FFrame->lbPlatform, store) || !FUi.WaitIdle()) return false;
    const int buyer = FUi.OnMain([&] {
      for (int row = 0; row < FFrame->lbContacts->count(); ++row) {
        const auto newest = InquiryManager()->GetInquiry(FFrame->ContactPath(row).get());
        if (newest && newest->Buyer() == record->Buyer()) return row;
      }
      return -1;
    });
    if (buyer < 0 || !ClickRow(FFrame->lbContacts, buyer) || !FUi.WaitIdle()) return false;
    const int row = RowOf(path.get());
    return row >= 0 && ClickRow(FFrame->lbMailDetail, row);
  }
  int RowOf(const TRcResPath* aPath) {
    return FUi.OnMain([&] {
      for (int row = 0; row < FFrame->lbMailDetail->count(); ++row)
        if (FFrame->InquiryPath(row)->Last()->Equals(aPath->Last())) return row;
      return -1;
    });
  }
  bool TitleBold(const TRcResPath* aPath) {
    return FUi.OnMain([&] {
      const int row = RowOf(aPath);
      auto* title = row < 0 ? nullptr : Label(FFrame->lbMailDetail, row, "messagetitle");
      return title && title->font().bold();
    });
  }

 private:
  static QLabel* Label(QListWidget* aList, int aRow, const char* aName) {
    QWidget* widget = aList->itemWidget(aList->item(aRow));
    return widget ? widget->findChild<QLabel*>(QLatin1String(aName)) : nullptr;
  }
  bool ClickRow(QListWidget* aList, int aRow) {
    const QPoint at = FUi.OnMain([&] {
      aList->scrollToItem(aList->item(aRow));
      return aList->visualItemRect(aList->item(aRow)).center();
    });
    FUi.Click(aList->viewport(), at);
    return FUi.WaitUntil([&] { return aList->currentRow() == aRow; });
  }

  UiDriver& FUi;
  ui::TFreInquiryInfo* FFrame;
};

TEST(InquiryTabE2E, ReceivesViewsDeletesAndSendsAgain) {
  if (qgetenv("QT_QPA_PLATFORM") != "xcb" || !std::getenv("DISPLAY"))
    GTEST_SKIP() << "needs an X server";
  ProgramSandbox sandbox(std::filesystem::path(ORVANE_SOURCE_DIR) /
                         "tests/data/standin/inquiry-tab.json");
  standin::TStandin& standin = sandbox.Standin().Server();

  const int code = RunOrvane([&](UiDriver& aUi) {
    ui::TfrmMain* main = StartAsDemo(aUi);
    ASSERT_TRUE(main);
    auto* frame =
        OpenTab<ui::TFreInquiryInfo>(aUi, main, main->BtnInquiry, ui::TfrmMain::tabInquiry);
    ASSERT_TRUE(frame && frame->Path());
    InquiryTabScript tab(aUi, frame);

    // "收取" while the list is on its way: the panel names the task, the
    // lists wait under the overlay.
    standin.HoldNext(kMessageList);
    aUi.Click(frame->ReciveMail);
    ASSERT_TRUE(standin.WaitHeld(kMessageList, 1, UiDriver::kTimeOut));
    ASSERT_TRUE(aUi.WaitUntil([&] {
      return frame->lyProgress->isVisible() && frame->lbTasks->text().startsWith("任务：") &&
             frame->UiProgress() != nullptr;
    }));
    aUi.Screenshot(main, "inquiry_receiving");
    standin.Release(kMessageList);
    ASSERT_TRUE(aUi.WaitUntil([&] { return tab.PathOf("INQ-1006") != nullptr; }));
    // Unread senders: on the first store Maria with and without her name and
    // the store's notice, on the second the new buyer (John's mail is read).
    ASSERT_TRUE(aUi.WaitUntil([&] {
      return tab.Counts() == QStringList{"3", "1"};
    })) << tab.Counts().join(",").toStdString();
    ASSERT_TRUE(aUi.WaitUntil([&] { return frame->lyProgress->isHidden(); }));

    // "查看" on a mail not stored yet: received, then shown; its title loses
    // its weight and the store counts one buyer less.
    const Ref<TRcResPath> mail = tab.PathOf("INQ-1001");
    ASSERT_TRUE(tab.Choose("INQ-1001"));
    EXPECT_TRUE(tab.TitleBold(mail.get()));
    aUi.Click(frame->ViewMail);
    TFrmViewInquiry* viewer = nullptr;
    ASSERT_TRUE(aUi.WaitUntil([&] {
      const auto& open = TFrmViewInquiry::OpenViewers();
      viewer = open.size() == 1 ? open.front() : nullptr;
      return viewer != nullptr;
    }));
    EXPECT_TRUE(aUi.OnMain([&] { return viewer->InquiryResPath()->Last()->Equals(mail->Last()); }));
    ASSERT_TRUE(aUi.WaitUntil([&] { return !tab.TitleBold(mail.get()); }));
    ASSERT_TRUE(aUi.WaitUntil([&] {
      return tab.Counts() == QStringList{"2", "1"};
    })) << tab.Counts().join(",").toStdString();
    // The mail's text is in before its window is kept.
    auto* view =
        aUi.OnMain([&] { return dynamic_cast<QWebEngineView*>(viewer->Surface()->Widget()); });
    ASSERT_TRUE(view);
    ASSERT_TRUE(
        aUi.WaitScript(PageScript(view, "!!document.body && document.body.innerText.length > 0")));
    aUi.Screenshot(main, "inquiry_viewed");
    aUi.Screenshot(viewer, "inquiry_viewer");
    aUi.OnMain([&] { viewer->close(); });
    ASSERT_TRUE(aUi.WaitUntil([] { return TFrmViewInquiry::OpenViewers().empty(); }));

    // "删除" on INQ-1005 after the question.
    const Ref<TRcResPath> second = tab.PathOf("INQ-1005");
    ASSERT_TRUE(tab.Choose("INQ-1005"));
    ASSERT_TRUE(aUi.OpenModal([&] { frame->DeleteMail->click(); }));
    EXPECT_EQ(aUi.AnswerBox(QString::fromUtf8(ui::kTextButtonYes)).Text,
              QString::fromUtf8(ui::kTextAskDeleteMail));
    ASSERT_TRUE(aUi.WaitUntil([&] { return tab.RowOf(second.get()) < 0; }));

    // A reply that the service refuses is offered again; "是" sends it.
    standin.FailNext(kSendMail, 1, standin::TFault::HttpStatus(500));
    const std::size_t sent = standin.Snapshot().SentMails.size();
    aUi.OnMain([&] { ui::TFrmWriteInquiry::DoReply(mail.get(), false); });
    auto* editor = aUi.OnMain([] {
      const auto& open = ui::TFrmMailWriter::OpenWindows();
      return open.size() == 1 ? open.front() : nullptr;
    });
    ASSERT_TRUE(editor);
    // The reply is ready once it quotes the buyer's mail.
    auto* surface = aUi.OnMain([&] { return editor->Surface(); });
    ASSERT_TRUE(aUi.WaitScript(SurfaceScript(
        surface, "document.body.textContent.indexOf('Please quote FOB Ningbo') >= 0")));
    aUi.Click(editor->SendMail);
    ASSERT_TRUE(aUi.WaitUntil([] { return ui::TFrmMailWriter::OpenWindows().empty(); }));
    const AnsweredBox question = aUi.AnswerBox(QString::fromUtf8(ui::kTextButtonYes));
    EXPECT_TRUE(question.Text.startsWith("邮件发送失败:") && question.Text.endsWith("，是否重试？"))
        << question.Text.toStdString();
    ASSERT_TRUE(aUi.WaitUntil([&] { return standin.Snapshot().SentMails.size() == sent + 1; }));
    EXPECT_EQ(standin.RequestsOf(kSendMail).size(), 2u);

    ASSERT_TRUE(aUi.OpenModal([main] { main->close(); }));
    EXPECT_EQ(aUi.AnswerBox(QString::fromUtf8(ui::kTextButtonYes)).Text,
              QString::fromUtf8(ui::kTextAskQuit));
  });
  EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace orvane::test
