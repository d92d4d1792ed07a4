// The inquiry mail editor over the real mail engine and the stand-in's mail
// service, with a surface that keeps its document as text: who gets a
// reply, the checks of "发送", what a passing send stores and sends, and
// how the class operations reuse and count their windows.

#include "ui/mail/WriteInquiry.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/Ref.h"
#include "inquiry/account/AccountManager.h"
#include "inquiry/config/LanguageManager.h"
#include "inquiry/inquiry/InquiryMailManager.h"
#include "inquiry/inquiry/InquiryManager.h"
#include "inquiry/mail/MailComplex.h"
#include "inquiry/mail/TempFileManager.h"
#include "inquiry/res/ResId.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/mail/MailRoot.h"
#include "tests/support/standin/StandinServer.h"
#include "tests/support/ui/HeldPoster.h"
#include "tests/support/ui/QtAppFixture.h"
#include "ui/UiTexts.h"
#include "ui/core/Progress.h"
#include "ui/core/Timings.h"
#include "ui/kit/MessageBoxPresenter.h"
#include "ui/kit/QtMainThreadPoster.h"
#include "ui/mail/AddressEditScrollBox.h"
#include "ui/mail/HtmlEditorSurface.h"
#include "ui/mail/WriteMail.h"

namespace orvane::test {
namespace {

using namespace std::chrono_literals;
using inquiry::TMailAddress;
using inquiry::TMailAddressList;
using inquiry::TRcResPath;
using ui::TFrmWriteInquiry;
using vostra::Ref;

// A surface whose document is the text of the last file it loaded; the
// scripts it is given are kept, not run.
class TextSurface : public QWidget, public ui::IHtmlEditorSurface {
 public:
  using QWidget::QWidget;

  QWidget* Widget() override { return this; }
  // Reads the file as UTF-8; one that cannot be opened gives an empty document. The loaded hook is
  // called with true in either case and before this method returns, so the editor gets its answer
  // without an event loop.
  void LoadFile(const std::filesystem::path& aFile) override {
    QFile file(QString::fromStdString(aFile.string()));
    Document = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    if (FLoaded) FLoaded(true);
  }
  void LoadHtml(const QString& aHtml) override {
    Document = aHtml;
    if (FLoaded) FLoaded(true);
  }
  // Keeps one hook; a later call replaces it. Loading with none set reports to nobody.
  void SetLoadedHook(TLoadedHook aHook) override { FLoaded = std::move(aHook); }
  void SetDesignMode(bool) override {}
  // Answers at once with an invalid QVariant, so a caller that waits for a result goes on, but
  // never gets a value from the page.
  void RunScript(const QString& aScript, TResultProc aResult = {}) override {
    Scripts << aScript;
    if (aResult) aResult(QVariant());
  }
  // Hands back the loaded text unchanged and immediately. Scripts are not run, so nothing they
  // would alter appears in it.
  void ToHtml(THtmlProc aResult) override { aResult(Document); }
  void SetUserStyleSheet(const QString&) override {}
  void FocusBody() override {}
  bool EditActionEnabled(ui::TEditAction) override { return false; }
  void TriggerEditAction(ui::TEditAction) override {}
  void SetContextMenuHook(TContextMenuHook) override {}
  void SetPasteHook(TPasteHook) override {}

  // Public so that tests can wait for the editor's content to arrive.
  QString Document;
  QStringList Scripts;

 private:
  TLoadedHook FLoaded;
};

// Takes the address first, since most calls give no name, and swaps the two for TMailAddress,
// which starts with the name.
TMailAddress Address(std::string aAddress, std::string aName = {}) {
  return {std::move(aName), std::move(aAddress)};
}

TEST(MakeReplyRecipients, RepliesGoToReplyToElseTheSenderAndNeverOnlyToOneself) {
  const std::string own = "demo@orvane.example";
  struct Case {
    const char* What;
    TMailAddressList From, ReplyTo, To, Cc;
    bool ToAll;
    std::vector<std::string> Expected;
  };
  // In "own address goes beside others" the candidates in order are anna, the own address, li and
  // anna again. The own address is dropped in spite of its space and capitals, because others
  // remain, and the second anna is a repeat, which leaves anna and li. Where the own address is
  // the only candidate it stays, so a reply is never left without a recipient.
  const Case cases[] = {
      {"reply-to wins",
       {Address("anna@buyer.de")},
       {Address("sales@buyer.de")},
       {},
       {},
       false,
       {"sales@buyer.de"}},
      {"else the sender", {Address("anna@buyer.de", "Anna")}, {}, {}, {}, false, {"anna@buyer.de"}},
      {"each once, trimmed and in any case",
       {},
       {Address("sales@buyer.de"), Address(" SALES@Buyer.de "), Address("desk@buyer.de")},
       {},
       {},
       false,
       {"sales@buyer.de", "desk@buyer.de"}},
      {"own address alone stays", {Address(own)}, {}, {}, {}, false, {own}},
      {"own address goes beside others",
       {Address("anna@buyer.de")},
       {},
       {Address(" Demo@Orvane.example"), Address("li@buyer.de")},
       {Address("anna@buyer.de")},
       true,
       {"anna@buyer.de", "li@buyer.de"}},
      {"to and cc only for all",
       {Address("anna@buyer.de")},
       {},
       {Address("li@buyer.de")},
       {Address("wu@buyer.de")},
       false,
       {"anna@buyer.de"}},
      {"to and cc for all",
       {Address("anna@buyer.de")},
       {},
       {Address("li@buyer.de")},
       {Address("wu@buyer.de")},
       true,
       {"anna@buyer.de", "li@buyer.de", "wu@buyer.de"}},
  };
  for (const Case& c : cases) {
    inquiry::TMyIdMessage answered;
    answered.From = c.From;
    answered.ReplyTo = c.ReplyTo;
    answered.To = c.To;
    answered.Cc = c.Cc;
    std::vector<std::string> got;
    for (const auto& address : TFrmWriteInquiry::MakeReplyRecipients(answered, own, c.ToAll))
      got.push_back(address.Address);
    EXPECT_EQ(got, c.Expected) << c.What;
  }
}

class WriteInquiryTest : public QtAppTest {
 protected:
  void SetUp() override {
    QtAppTest::SetUp();
    auto account = inquiry::AccountManager()->CreateNewAccount("demo");
    account->SetName("王晓明");
    account->SetEmail(StandinServer::DemoMailAddress);
    account->SetPop3Password(StandinServer::DemoMailPassword);
    inquiry::AccountManager()->SaveAccount(account.get());
    // Has to be set before the first window opens, because a window gets its surface from this
    // factory; Text() counts on finding a TextSurface.
    ui::SetEditorSurfaceFactory(
        [](const QUrl&, QWidget* aParent) { return new TextSurface(aParent); });
    // Reading and storing run on workers, and their completions touch windows, so they must come
    // back on the Qt thread.
    ui::TProgressQueue::SetMainThreadPoster(std::make_shared<ui::TQtMainThreadPoster>());
  }
  void TearDown() override {
    // qWaitFor handles events while it waits, which is what lets the pending completions run. The
    // poster is taken away after that, when nothing is left to post.
    EXPECT_TRUE(QTest::qWaitFor([] {
      return ui::TProgressQueue::LiveWorkers() == 0 &&
             ui::TProgressQueue::PendingCompletions() == 0;
    }));
    ui::TProgressQueue::SetMainThreadPoster(nullptr);
    // Windows that a test closed are freed first; those still open are then deleted from a copy of
    // the list.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto open = ui::TFrmMailWriter::OpenWindows();
    for (auto* window : open) delete window;
    ui::SetEditorSurfaceFactory({});
    QtAppTest::TearDown();
  }

  static Ref<TRcResPath> AccountPath() {
    return inquiry::AccountManager()->GetAccountResPath("demo");
  }
  // Builds a new list of the inquiry editors alone, leaving out other mail writers, in the order
  // of the open list. Being a copy, it does not change when a window closes.
  static std::vector<TFrmWriteInquiry*> Windows() {
    std::vector<TFrmWriteInquiry*> windows;
    for (auto* window : ui::TFrmMailWriter::OpenWindows())
      if (auto* editor = qobject_cast<TFrmWriteInquiry*>(window)) windows.push_back(editor);
    return windows;
  }
  // The surface is known to the window by its interface, so the cast brings back the test's own
  // class; any other surface would give null.
  static TextSurface* Text(TFrmWriteInquiry* aWindow) {
    return dynamic_cast<TextSurface*>(aWindow->Surface());
  }
  // A new mail whose content has loaded.
  TFrmWriteInquiry* OpenNew() {
    const auto before = Windows().size();
    TFrmWriteInquiry::DoNew(AccountPath().get(), nullptr, nullptr);
    EXPECT_EQ(Windows().size(), before + 1);
    auto* window = Windows().back();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return Text(window)->Document.contains("zelkor_mail_html_focus"); }));
    return window;
  }
  // An inquiry that a buyer sent to the account, with its mail.
  Ref<TRcResPath> StoreReceived(const std::string& aSubject) {
    auto record = inquiry::TInquiryManager::CreateInquiry();
    record->SetMessageType(2);
    // The language is kept as a number; a reply to this inquiry takes the same 4 as its target.
    record->SetSourceLanguage(4);
    auto mail = inquiry::TRcMailComplex::Create();
    mail->BuildEmptyWithRawNoVaild();
    auto& header = mail->MessageHeader();
    header.Subject = aSubject;
    header.From = {Address("pierre@acheteur.fr", "Pierre Dubois")};
    header.To = {Address(StandinServer::DemoMailAddress)};
    mail->NoCidHtmlBody()->WriteHtmlContent("<html><body><p>Bonjour</p></body></html>");
    // Works from the finished mail, so header and body are filled in before it. The parts are then
    // saved ahead of the record, and a record that can be found has its mail.
    inquiry::TInquiryManager::UpdateMailByMailComplex(record.get(), mail.get());
    auto path = AccountPath()->Append(record->ResId());
    inquiry::InquiryManager()->SaveMailComplex(path.get(), mail.get());
    inquiry::InquiryManager()->SaveInquiry(AccountPath().get(), record.get());
    return path;
  }
  // A real click, which a disabled button ignores, so the window's own enabling of the button
  // takes part in the test.
  void Send(ui::TFrmMailWriter* aWindow) { QTest::mouseClick(aWindow->SendMail, Qt::LeftButton); }
  // Counts what the service has received since the test began; tests with several sends must
  // reckon with the earlier ones.
  std::size_t SentMails() { return FStandin.Server().Snapshot().SentMails.size(); }

  // With no start delay the windows begin to load straight away.
  ui::TTimingsScope FTimings{&ui::TTimings::WmInitDelay, 0ms};
  StandinServer FStandin;
  // Built after FStandin, whose addresses it needs. The size limit of 1 is what the last test goes
  // over with its attachment.
  MailRoot FRoot{{.ServiceUrl = FStandin.MailServiceUrl(),
                  .ProgramConfig = "[QuellinServer]\nMailSizeLimit=1\nFileManagerServerUrl=" +
                                   FStandin.FileManagerHost() + "\n"}};
};

TEST_F(WriteInquiryTest, SendChecksStopWithTheirBoxAndStoreNothing) {
  const std::string lang6131 = inquiry::LanguageManager()->LanguageId(6131);
  struct Case {
    const char* What;
    TMailAddressList To, Cc, Bcc;
    std::string Subject;
    std::vector<int> Answers;
    ui::TMsgDlgType Kind;
    std::string Text;
    const char* Focus;
  };
  // Each row gets past the checks before its own. The third has no To but a Cc, which is enough as
  // a recipient, so the check of the addresses is reached and names "nobody" from the Bcc. The
  // last is complete except for a subject of blanks, and there the answer No stops the send. A
  // null Focus leaves the focus unchecked.
  const Case cases[] = {
      {"no recipient",
       {},
       {},
       {},
       "Quote",
       {},
       ui::mtWarning,
       inquiry::LanguageManager()->LanguageId(6130),
       "FEdit"},
      {"two To",
       {Address("a@buyer.de"), Address("b@buyer.de")},
       {},
       {},
       "Quote",
       {},
       ui::mtWarning,
       ui::kTextWriteMailOneRecipient,
       nullptr},
      {"invalid Bcc",
       {},
       {Address("a@buyer.de")},
       {Address("nobody")},
       "Quote",
       {},
       ui::mtError,
       "nobody " + lang6131,
       nullptr},
      {"blank subject, No",
       {Address("a@buyer.de")},
       {},
       {},
       "  ",
       {ui::mrNo},
       ui::mtConfirmation,
       inquiry::LanguageManager()->LanguageId(6155),
       "edtSubject"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    auto* window = OpenNew();
    // To goes through the window's address box, as a user would enter it, while Cc and Bcc are put
    // straight into the mail's header.
    for (const auto& address : c.To) window->Ui_AppendMailItem(address);
    window->MailComplex()->MessageHeader().Cc = c.Cc;
    window->MailComplex()->MessageHeader().Bcc = c.Bcc;
    window->edtSubject->setText(QString::fromStdString(c.Subject));
    // The presenter is shared by the rows, so earlier boxes are cleared to let the count of one
    // below speak for this row.
    FPresenter->Requests.clear();
    FPresenter->Answers = c.Answers;
    // The window gives out a const path and Ref wants a mutable one, hence the cast.
    const Ref<TRcResPath> path(const_cast<TRcResPath*>(window->InquiryResPath()));
    Send(window);
    // Looked at directly after the click, without waiting: the checks and their box belong to the
    // click itself.
    ASSERT_EQ(FPresenter->Requests.size(), 1u);
    EXPECT_EQ(FPresenter->Requests[0].Type, c.Kind);
    EXPECT_EQ(FPresenter->Requests[0].Text, c.Text);
    if (c.Focus) {
      EXPECT_EQ(QApplication::focusWidget(), window->findChild<QWidget*>(c.Focus));
    }
    // A stopped send must leave the window ready for another try, with the button enabled and no
    // record in the store.
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->SendMail->isEnabled());
    EXPECT_FALSE(inquiry::InquiryManager()->GetInquiry(path.get()));
    window->close();
  }
  // Checked after the last row, so a mail sent by any of them would show.
  EXPECT_EQ(SentMails(), 0u);
}

TEST_F(WriteInquiryTest, APassingSendStoresTheInquiryAndTheServiceGetsItInTheChosenLanguage) {
  struct Case {
    const char* What;
    TMailAddressList Cc;
    std::string Subject;
    std::vector<int> Answers;
    int Language;
    int StoredTarget;
    std::string ServiceLanguage;
  };
  // In the first row language 0 is chosen and the source is 1, so the record and the service both
  // get 1. In the second the blank subject is confirmed with Yes and the chosen 4 is kept in both
  // places.
  const Case cases[] = {
      // Without translation the source language is the target too.
      {"untranslated", {}, "Quote 1", {}, 0, 1, "1"},
      {"blank subject, Yes", {}, " ", {ui::mrYes}, 4, 4, "4"},
  };
  std::size_t sent = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    auto* window = OpenNew();
    window->Ui_AppendMailItem(Address("pierre@acheteur.fr", "Pierre"));
    window->edtSubject->setText(QString::fromStdString(c.Subject));
    window->Ui_SetTargetLanguage(c.Language);
    FPresenter->Answers = c.Answers;
    // Taken before the send, because the window is gone by the time the path is used.
    const Ref<TRcResPath> path(const_cast<TRcResPath*>(window->InquiryResPath()));
    QPointer<TFrmWriteInquiry> guard(window);
    Send(window);
    // The window closes after its inquiry has been stored, so once the guard is null the record
    // can be read without another wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); })) << "the window closes";

    auto record = inquiry::InquiryManager()->GetInquiry(path.get());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->MessageType(), 1);
    EXPECT_EQ(record->SourceLanguage(), 1);
    EXPECT_EQ(record->TargetLanguage(), c.StoredTarget);
    // Source and translated title are stored alike, whatever target language was chosen.
    EXPECT_EQ(record->TarMessageTitle(), record->MessageTitle());
    // The buyer is the bare address; the name "Pierre" given with it is not part of the field.
    EXPECT_EQ(record->Buyer(), "pierre@acheteur.fr");
    auto mail = inquiry::InquiryManager()->LoadMailComplex(path.get());
    ASSERT_TRUE(mail);
    // The sender is not entered in the window; it has to be the account's address and name from
    // SetUp.
    EXPECT_EQ(mail->MessageHeader().From,
              (TMailAddressList{Address(StandinServer::DemoMailAddress, "王晓明")}));
    // The marker comes from the content loaded into the editor, so finding it shows that the
    // editor's document is what was stored.
    EXPECT_TRUE(mail->NoCidHtmlBody()->ReadHtmlContent().find("zelkor_mail_html_focus") !=
                std::string::npos);

    ++sent;
    // Sending to the service goes on after the window has closed, so it gets a wait of its own
    // before the newest mail is examined.
    ASSERT_TRUE(WaitUntil([&] { return SentMails() == sent; }, 30s));
    EXPECT_EQ(FStandin.Server().Snapshot().SentMails.back().Field("target_language"),
              c.ServiceLanguage);
  }
}

TEST_F(WriteInquiryTest, SendStoresOnAWorkerAndClosesOnlyOnceTheStoreCameBack) {
  auto* window = OpenNew();
  // Holds completions back until Release, which makes the moment between storing and closing long
  // enough to look at. It is put in place after OpenNew, so the window has its content by then.
  auto poster = std::make_shared<THeldPoster>();
  ui::TProgressQueue::SetMainThreadPoster(poster);
  window->Ui_AppendMailItem(Address("pierre@acheteur.fr", "Pierre"));
  window->edtSubject->setText("Quote");
  const Ref<TRcResPath> path(const_cast<TRcResPath*>(window->InquiryResPath()));
  QPointer<TFrmWriteInquiry> guard(window);
  Send(window);
  // The worker stored the inquiry while this thread went on handling
  // events; the window waits for the completion, "发送" disabled.
  ASSERT_TRUE(QTest::qWaitFor([&] { return poster->Held() > 0; }));
  // The record is already in the store while the window is still open and cannot be sent a second
  // time.
  EXPECT_TRUE(inquiry::InquiryManager()->GetInquiry(path.get()));
  ASSERT_TRUE(guard);
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(window->SendMail->isEnabled());
  // Lets the held completion run, and closing the window is part of what it does.
  poster->Release();
  EXPECT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); })) << "the window closes";
  // The mail still has to reach the service although its window no longer exists.
  EXPECT_TRUE(WaitUntil([&] { return SentMails() == 1; }, 30s));
}

TEST_F(WriteInquiryTest, AReplyReadsItsInquiryOnAWorkerBeforeItsWindowShows) {
  const auto path = StoreReceived("Demande de prix");
  // Set before DoReply starts, so the completion of its read is the one held back.
  auto poster = std::make_shared<THeldPoster>();
  ui::TProgressQueue::SetMainThreadPoster(poster);
  bool seen = false;
  // Queued ahead of the call because DoReply does not return until the read has completed. Code
  // placed after the call could never release the poster in time.
  QTimer::singleShot(0, [&] {
    // DoReply waits for the read with the events handled: this timer runs
    // while the read's completion is held.
    const bool read = QTest::qWaitFor([&] { return poster->Held() > 0; });
    // The window already exists at this point but must not be visible; both values are taken
    // before the release changes them.
    const bool hidden = Windows().size() == 1 && !Windows()[0]->isVisible();
    // Released before the results are checked and whatever they are, as DoReply goes on waiting
    // until then.
    poster->Release();
    EXPECT_TRUE(read);
    EXPECT_TRUE(hidden) << "the window showed before its inquiry was read";
    seen = true;
  });
  TFrmWriteInquiry::DoReply(path.get(), false);
  // Proves that the timer ran inside DoReply; without this the checks in it could be passed over
  // unnoticed.
  EXPECT_TRUE(seen);
  ASSERT_EQ(Windows().size(), 1u);
  EXPECT_TRUE(Windows()[0]->isVisible());
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return Windows()[0]->edtSubject->text() == "Re: Demande de prix"; }));
}

TEST_F(WriteInquiryTest, ClosingWithoutSendingStoresNothing) {
  auto* window = OpenNew();
  window->Ui_AppendMailItem(Address("pierre@acheteur.fr"));
  // Kept because the window and its own path are freed before the store is asked.
  const Ref<TRcResPath> path(const_cast<TRcResPath*>(window->InquiryResPath()));
  window->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(Windows().empty());
  EXPECT_FALSE(inquiry::InquiryManager()->GetInquiry(path.get()));
}

TEST_F(WriteInquiryTest, FromFiveOpenNewMailsTheSixthOpensOnlyOnYes) {
  // None of the first five may ask anything. With five open, the next DoNew asks: No leaves five,
  // and Yes makes it six.
  for (int i = 0; i < 5; ++i) OpenNew();
  EXPECT_TRUE(FPresenter->Requests.empty());
  FPresenter->Answers = {ui::mrNo};
  TFrmWriteInquiry::DoNew(AccountPath().get(), nullptr, nullptr);
  ASSERT_EQ(FPresenter->Requests.size(), 1u);
  EXPECT_EQ(FPresenter->Requests[0].Text, ui::kTextWriteMailTooManyWindows);
  EXPECT_EQ(Windows().size(), 5u);
  // The same call as before with the other answer, so the answer alone decides whether a window is
  // added.
  FPresenter->Answers = {ui::mrYes};
  TFrmWriteInquiry::DoNew(AccountPath().get(), nullptr, nullptr);
  EXPECT_EQ(Windows().size(), 6u);
}

TEST_F(WriteInquiryTest, AReplyOpensOnceForTheTabsAndTheViewersPathOfOneInquiry) {
  const auto path = StoreReceived("Demande de prix");
  TFrmWriteInquiry::DoReply(path.get(), false);
  ASSERT_EQ(Windows().size(), 1u);
  auto* window = Windows()[0];
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->edtSubject->text() == "Re: Demande de prix"; }));
  // The stored mail has no reply-to, so the sender becomes the recipient, here together with the
  // display name.
  EXPECT_EQ(window->AddressBox()->EMailAddressList(),
            (TMailAddressList{Address("pierre@acheteur.fr", "Pierre Dubois")}));
  // The reply is translated into the buyer's language at first, which its
  // mark names.
  EXPECT_EQ(window->GetTargetLanguage(), 4);
  // isVisibleTo asks whether the mark would show within its window, whatever the state of the
  // window on the screen.
  EXPECT_TRUE(window->SelectLangIcon->isVisibleTo(window));
  EXPECT_EQ(window->SelectLangIcon->text(), "FR");
  EXPECT_EQ(window->SelectLangIcon->property("styleLookup").toString(), "French");
  EXPECT_EQ(window->windowTitle().toStdString(),
            "Re: Demande de prix - " + inquiry::LanguageManager()->LanguageId(6146));

  // The tab names the inquiry below its platform and buyer.
  auto longer = AccountPath()
                    ->Append(inquiry::TRcResId::Create(inquiry::rtPlatform, "").get())
                    ->Append(path->Last());
  // The two paths differ in length but end in the same inquiry. Comparing whole paths would open a
  // second window for the longer one.
  TFrmWriteInquiry::DoReply(path.get(), false);
  TFrmWriteInquiry::DoReply(longer.get(), false);
  EXPECT_EQ(Windows().size(), 1u);
  // Something that is no inquiry opens nothing.
  TFrmWriteInquiry::DoReply(AccountPath().get(), false);
  // A null path has to be accepted quietly as well; the count after it stays at one.
  TFrmWriteInquiry::DoReply(nullptr, false);
  EXPECT_EQ(Windows().size(), 1u);
}

TEST_F(WriteInquiryTest, ACloudMailAboveTheServicesLimitAsksAndCancelSendsNothing) {
  // This is the plain mail editor, which Windows() leaves out, so the general list of open writers
  // is used here.
  ui::TFrmWriteMail::DoNew(AccountPath().get(), nullptr, nullptr);
  ASSERT_EQ(ui::TFrmMailWriter::OpenWindows().size(), 1u);
  auto* window = qobject_cast<ui::TFrmWriteMail*>(ui::TFrmMailWriter::OpenWindows().front());
  ASSERT_TRUE(window);
  ASSERT_TRUE(QTest::qWaitFor([&] {
    return dynamic_cast<TextSurface*>(window->Surface())
        ->Document.contains("zelkor_mail_html_focus");
  }));
  window->Ui_AppendMailItem(Address("pierre@acheteur.fr"));
  window->edtSubject->setText("Catalogue");
  // Two MiB of attachment against a limit of one.
  const auto big = inquiry::TempFileManager()->TempFolder() / "catalogue.pdf";
  // 2 << 20 is 2,097,152 bytes, twice the limit of 1,048,576. The stream is a temporary that
  // closes at the end of the statement, so the file is complete before it is attached.
  std::ofstream(big, std::ios::binary) << std::string(2 << 20, 'x');
  window->MailComplex()->AttachmentFileList()->Add(
      inquiry::TRcMailComplexAttachmentFile::Create(big.string(), "catalogue.pdf", false).get());
  const Ref<TRcResPath> path(const_cast<TRcResPath*>(window->MailResPath()));
  // Set before the click, since the question is asked while the click is being handled.
  FPresenter->Answers = {ui::mrCancel};
  Send(window);
  ASSERT_EQ(FPresenter->Requests.size(), 1u);
  const auto* languages = inquiry::LanguageManager();
  // The box joins two texts with an empty line between them, and the second has the limit of 1
  // filled in.
  EXPECT_EQ(FPresenter->Requests[0].Text,
            languages->LanguageId(6132) + "\n\n" + languages->FormatLanguageText(6133, 1));
  EXPECT_EQ(FPresenter->Requests[0].Buttons, ui::mbsOKCancel);
  EXPECT_TRUE(window->isVisible());
  // Cancelling comes before storing: there is no record of the mail, nothing has reached the
  // service, and the window is still there to be changed.
  EXPECT_FALSE(inquiry::InquiryMailManager()->GetCloudMail(path.get()));
  EXPECT_EQ(SentMails(), 0u);
}

}  // namespace
}  // namespace orvane::test
