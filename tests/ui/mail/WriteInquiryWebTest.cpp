// The inquiry mail editor on the real browser engine: the reply template
// filled once, the quoted original without its remote pictures, and the
// split markers taken out of a loaded body and written back exactly once
// around what the user typed.

#include <gtest/gtest.h>

#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <string>

#include "framework/core/Ref.h"
#include "inquiry/account/AccountManager.h"
#include "inquiry/config/LanguageManager.h"
#include "inquiry/inquiry/InquiryManager.h"
#include "inquiry/mail/MailComplex.h"
#include "tests/support/mail/MailRoot.h"
#include "tests/support/standin/StandinServer.h"
#include "tests/support/ui/WebEngineApp.h"
#include "tests/ui/mail/SurfaceWaits.h"
#include "ui/core/Progress.h"
#include "ui/core/SplitMarkers.h"
#include "ui/core/Timings.h"
#include "ui/kit/QtMainThreadPoster.h"
#include "ui/mail/HtmlEditorSurface.h"
#include "ui/mail/WriteInquiry.h"

namespace orvane::test {
namespace {

using namespace std::chrono_literals;
using inquiry::TRcResPath;
using ui::TFrmWriteInquiry;
using vostra::Ref;

// The search goes on one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa". An empty part would be found at each position and at the end, giving 3 for "ab".
std::size_t Count(const std::string& aText, const std::string& aPart) {
  std::size_t count = 0;
  for (auto pos = aText.find(aPart); pos != std::string::npos; pos = aText.find(aPart, pos + 1))
    ++count;
  return count;
}

class WriteInquiryWebTest : public WebEngineAppTest {
 protected:
  void SetUp() override {
    WebEngineAppTest::SetUp();
    // The account's name must stay the one AccountPath asks for, as Store and the editor find
    // everything below that path.
    auto account = inquiry::AccountManager()->CreateNewAccount("demo");
    account->SetName("王晓明");
    account->SetEmail(StandinServer::DemoMailAddress);
    account->SetPop3Password(StandinServer::DemoMailPassword);
    inquiry::AccountManager()->SaveAccount(account.get());
    ui::TProgressQueue::SetMainThreadPoster(std::make_shared<ui::TQtMainThreadPoster>());
  }
  void TearDown() override {
    // Both counters must reach zero, because a worker can be finished while its completion still
    // waits for the main thread. This is an EXPECT, so a timeout fails the test but the windows
    // are still deleted and the base is still torn down.
    EXPECT_TRUE(WaitFor([] {
      return ui::TProgressQueue::LiveWorkers() == 0 &&
             ui::TProgressQueue::PendingCompletions() == 0;
    }));
    ui::TProgressQueue::SetMainThreadPoster(nullptr);
    // The list is copied here, unlike in OnlyWindow, so the loop doesn't depend on the program's
    // own list staying unchanged while its windows are deleted.
    const auto open = ui::TFrmMailWriter::OpenWindows();
    for (auto* window : open) delete window;
    WebEngineAppTest::TearDown();
  }

  static Ref<TRcResPath> AccountPath() {
    return inquiry::AccountManager()->GetAccountResPath("demo");
  }
  static TFrmWriteInquiry* OnlyWindow() {
    // Null when no window or more than one is open, and also when the single one is another kind
    // of mail writer, so one ASSERT_TRUE on the result covers all three cases.
    const auto& open = ui::TFrmMailWriter::OpenWindows();
    return open.size() == 1 ? qobject_cast<TFrmWriteInquiry*>(open.front()) : nullptr;
  }
  // A stored inquiry with its mail: aMessageType 2 a buyer's, 1 the user's.
  Ref<TRcResPath> Store(int aMessageType, const std::string& aSubject, const std::string& aBody) {
    auto record = inquiry::TInquiryManager::CreateInquiry();
    record->SetMessageType(aMessageType);
    record->SetSourceLanguage(2);
    auto mail = inquiry::TRcMailComplex::Create();
    // The order matters from here on: the header and body are filled before the second body is
    // made from the first, the record is updated from the finished mail, and the path is built
    // from the record's id before either is saved.
    mail->BuildEmptyWithRawNoVaild();
    auto& header = mail->MessageHeader();
    header.Subject = aSubject;
    header.From = {{"Anna Schmidt", "anna.schmidt@example.de"}};
    header.To = {
        {"", aMessageType == 2 ? StandinServer::DemoMailAddress : "anna.schmidt@example.de"}};
    header.Date = vostra::TDateTime::Now();
    mail->NoCidHtmlBody()->WriteHtmlContent(aBody);
    mail->MakeCidHtmlBodyByNoCidHtmlBody();
    inquiry::TInquiryManager::UpdateMailByMailComplex(record.get(), mail.get());
    auto path = AccountPath()->Append(record->ResId());
    inquiry::InquiryManager()->SaveMailComplex(path.get(), mail.get());
    inquiry::InquiryManager()->SaveInquiry(AccountPath().get(), record.get());
    return path;
  }
  // The whole path is compared, with its leading slash, so a request with anything else in its
  // path isn't counted.
  std::size_t RequestsFor(const std::string& aPath) {
    auto requests = FStandin.Server().Requests();
    return std::count_if(requests.begin(), requests.end(),
                         [&](const auto& aRequest) { return aRequest.Path == aPath; });
  }
  static std::string Lang(int aId) { return inquiry::LanguageManager()->LanguageId(aId); }

  ui::TTimingsScope FTimings{&ui::TTimings::WmInitDelay, 0ms};
  // Declared before FRoot because FRoot's initializer reads the server's addresses. Members are
  // destroyed in reverse order, so the root is gone before the server it points at.
  StandinServer FStandin;
  MailRoot FRoot{
      {.ServiceUrl = FStandin.MailServiceUrl(),
       .ProgramConfig = "[QuellinServer]\nFileManagerServerUrl=" + FStandin.FileManagerHost() +
                        "\n[Links]\nAttachIconUrl=" + FStandin.Server().AttachIconUrl() + "\n"}};
};

TEST_F(WriteInquiryWebTest, AReplyQuotesTheOriginalUnderItsHeaderOnceAndLoadsNoRemotePicture) {
  const std::string remote = "/remote/tracker.png";
  // Message type 2 makes the demo address the recipient, so the buyer's address stands in the
  // stored header only as the sender. The count of one further down relies on this.
  const auto path = Store(2, "Anfrage LED",
                          "<html><body><p id=\"original\">Guten Tag, bitte ein Angebot.</p>"
                          "<img id=\"tracker\" src=\"" +
                              FStandin.RootUrl() + "remote/tracker.png\"></body></html>");
  TFrmWriteInquiry::DoReply(path.get(), false);
  auto* window = OnlyWindow();
  ASSERT_TRUE(window);
  auto& surface = *window->Surface();
  // Both conditions are needed: the quoted paragraph shows that the original is in the document,
  // the subject that the template's header is filled. The counts below would mean little if only
  // one had happened.
  ASSERT_TRUE(WaitScript(surface,
                         "!!document.getElementById('original') && "
                         "document.getElementById('zelkor_mail_html_reply_subject').textContent"
                         " === 'Anfrage LED'"))
      << Evaluate(surface, "document.body.innerHTML").toString().toStdString();
  // Let any further load or step of the document run before looking.
  Evaluate(surface, "1");
  const std::string body = BodyHtml(surface).toStdString();
  EXPECT_EQ(Count(body, Lang(6147)), 1u) << body;
  EXPECT_EQ(Count(body, Lang(6150)), 1u);
  EXPECT_EQ(Count(body, "Guten Tag"), 1u);
  EXPECT_EQ(Count(body, "anna.schmidt@example.de"), 1u) << "the From line";
  // The placeholder's id must be gone while the quoted text is there once, which shows the
  // original took its place and wasn't added beside it.
  EXPECT_EQ(Count(body, "zelkor_mail_html_reply_original"), 0u);
  EXPECT_EQ(Count(body, "zelkor_mail_html_sign"), 0u) << "the empty signature goes";
  EXPECT_EQ(Evaluate(surface,
                     "document.getElementById('Language_WriteMailReplyDate')"
                     ".textContent")
                .toString()
                .toStdString(),
            Lang(6148));
  // In a browser, complete is also true for an image that failed to load, so the natural width is
  // what tells a picture that really arrived.
  EXPECT_FALSE(Evaluate(surface,
                        "document.getElementById('tracker').complete &&"
                        " document.getElementById('tracker').naturalWidth > 0")
                   .toBool());
  // The look at the image alone isn't enough: a picture may be fetched and not yet shown, and the
  // fetch by itself would already tell the sender that the mail was opened.
  EXPECT_EQ(RequestsFor(remote), 0u);
}

// The number of markers goes from two in the stored mail to none in the editor, to one put in by
// script, and back to two in the mail read after the send. The last step fails if the send adds a
// pair without looking at what is there.
TEST_F(WriteInquiryWebTest, MarkersLeaveTheLoadedBodyAndComeBackExactlyOnceAroundTheTypedText) {
  const std::string marker = ui::kSplitMarkerText;
  const auto path =
      Store(1, "Angebot",
            "<html><body>\n" + marker + "<p id=\"text\">Sehr geehrte Frau Schmidt,</p>\n" + marker +
                "\n</body></html>");
  TFrmWriteInquiry::DoEdit(path.get());
  auto* window = OnlyWindow();
  ASSERT_TRUE(window);
  auto& surface = *window->Surface();
  ASSERT_TRUE(WaitScript(surface,
                         "!!document.getElementById('text') &&"
                         " !document.getElementById('QuellinZelkorMailsplit')"));

  // The user types at the start of the text (as the document takes keys).
  Evaluate(surface,
           "(function(){var t=document.getElementById('text').firstChild;"
           "var r=document.createRange();r.setStart(t,0);r.collapse(true);"
           "var s=window.getSelection();s.removeAllRanges();s.addRange(r);"
           "document.execCommand('insertText',false,'Hallo ');})()");
  ASSERT_TRUE(WaitScript(surface, "document.body.textContent.indexOf('Hallo ') >= 0"));
  // A marker that came back before the send counts as the first one.
  Evaluate(surface,
           "document.body.insertAdjacentHTML('afterbegin',"
           " '<span id=\"QuellinZelkorMailsplit\"></span>')");

  // The window deletes itself once the send is through, and the QPointer turns null at that
  // moment. After the wait, window and surface are dangling and must not be used; only the stored
  // mail is looked at.
  QPointer<TFrmWriteInquiry> guard(window);
  QTest::mouseClick(window->SendMail, Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return guard.isNull(); }));
  // Loaded by the path that was opened for editing, so the send has to write into the same
  // inquiry.
  auto mail = inquiry::InquiryManager()->LoadMailComplex(path.get());
  ASSERT_TRUE(mail);
  const std::string written = mail->NoCidHtmlBody()->ReadHtmlContent();
  // The first count takes the complete marker text, the second just its id. A leftover marker in
  // another spelling, such as the span put in above, would raise the second count alone.
  EXPECT_EQ(Count(written, marker), 2u) << written;
  EXPECT_EQ(Count(written, "QuellinZelkorMailsplit"), 2u) << written;
  // Looking for the tag without its closing bracket allows attributes in it. With "<body>" at 20
  // the bracket is at 25 and the body starts at 26. Without a body tag the sum wraps to 0, and the
  // comparison is made at the start of the text.
  const auto bodyStart = written.find('>', written.find("<body")) + 1;
  EXPECT_EQ(written.compare(bodyStart, marker.size(), marker), 0) << written;
  // Together with the comparison above this pins the places: one marker directly after the opening
  // tag, one directly before the closing tag, without the line breaks that surrounded them in the
  // stored mail.
  EXPECT_NE(written.find(marker + "</body>"), std::string::npos) << written;
  EXPECT_NE(written.find("Hallo Sehr geehrte Frau Schmidt,"), std::string::npos) << written;
}

}  // namespace
}  // namespace orvane::test
