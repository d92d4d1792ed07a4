// The real program with the mail editor: a logged-in user answers a
// received inquiry in English, and the mail service gets the reply with
// the typed line, the quoted original under its header and the split
// markers.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QWebEngineView>
#include <QWindow>

#include <cstdlib>
#include <memory>
#include <string>

#include "framework/core/Ref.h"
#include "inquiry/config/ConfigManager.h"
#include "inquiry/config/LanguageManager.h"
#include "inquiry/inquiry/InquiryManager.h"
#include "inquiry/mail/MailComplex.h"
#include "inquiry/mime/MyIdMessage.h"
#include "inquiry/server/ServerDriver.h"
#include "tests/support/ui/DemoLogin.h"
#include "tests/support/ui/PageScripts.h"
#include "tests/support/ui/ProgramSandbox.h"
#include "tests/support/ui/RunOrvane.h"
#include "ui/FormMain.h"
#include "ui/UiTexts.h"
#include "ui/core/SplitMarkers.h"
#include "ui/mail/HtmlEditorSurface.h"
#include "ui/mail/WriteInquiry.h"

namespace orvane::test {
namespace {

using inquiry::TRcResPath;
using vostra::Ref;

// The HTML text of a parsed mail: its single body or its text/html part.
std::string HtmlOf(const inquiry::TMyIdMessage& aMail) {
  // A mail that is HTML as a whole keeps its text in Body; otherwise the first HTML part wins.
  if (aMail.MediaType() == "text/html") return aMail.Body;
  // Compared by prefix, since a part's content type may carry parameters such as a charset after
  // the media type.
  for (const auto& part : aMail.MessageParts)
    if (part.ContentType.starts_with("text/html")) return part.Body;
  // A mail without HTML gives an empty text, so the searches in the test fail instead of matching
  // something else.
  return {};
}

// Moves on by one character after each hit, so overlapping hits count too: "aa" is found twice in
// "aaa".
std::size_t Count(const std::string& aText, const std::string& aPart) {
  std::size_t count = 0;
  for (auto pos = aText.find(aPart); pos != std::string::npos; pos = aText.find(aPart, pos + 1))
    ++count;
  return count;
}

// Follows one reply from end to end: fetch the inquiry, open the reply window, type, choose the
// language, send, then parse the bytes the mail service received. Each step waits for the state
// the next one reads, because the program works on while the test drives it.
TEST(MailEditorE2E, AReceivedInquiryIsAnsweredInEnglish) {
  if (qgetenv("QT_QPA_PLATFORM") != "xcb" || !std::getenv("DISPLAY"))
    GTEST_SKIP() << "needs an X server";
  ProgramSandbox sandbox;
  standin::TStandin& standin = sandbox.Standin().Server();

  const int code = RunOrvane([&](UiDriver& aUi) {
    ui::TfrmMain* main = StartAsDemo(aUi);
    ASSERT_TRUE(main);

    // The engine's account lists its inquiries, then one inquiry's mails.
    Ref<TRcResPath> account;
    // The login may finish before the account's path is set, and the requests below need that
    // path.
    ASSERT_TRUE(aUi.WaitUntil([&] {
      account = inquiry::ConfigManager()->AccountResPath();
      return bool(account);
    }));
    inquiry::ServerDriver()->PriorityReceiveInquiry(account.get());
    Ref<TRcResPath> inquiryPath;
    // The inquiry is looked up by its cloud id, but its path is built from the local record's id,
    // so the record must have arrived first.
    ASSERT_TRUE(aUi.WaitUntil([&] {
      auto record =
          inquiry::InquiryManager()->GetInquiryByCloudMessageid(account.get(), "INQ-1001");
      if (record) inquiryPath = account->Append(record->ResId());
      return bool(record);
    }));
    inquiry::ServerDriver()->PriorityReceiveOneInquiry(inquiryPath.get());
    // A reply quotes the received mail, so the mail has to be stored before the window opens.
    ASSERT_TRUE(aUi.WaitUntil(
        [&] { return bool(inquiry::InquiryManager()->LoadMailComplex(inquiryPath.get())); }));

    aUi.OnMain([&] { ui::TFrmWriteInquiry::DoReply(inquiryPath.get(), false); });
    // Exactly one writer window must be open; none, several or one of another type gives null and
    // ends the steps at the check.
    auto* window = aUi.OnMain([] {
      const auto& open = ui::TFrmMailWriter::OpenWindows();
      return open.size() == 1 ? qobject_cast<ui::TFrmWriteInquiry*>(open.front()) : nullptr;
    });
    ASSERT_TRUE(window);
    auto* surface = window->Surface();
    // Ready means two things at once: the quoted text is in the page, and the element with this id
    // is not.
    ASSERT_TRUE(aUi.WaitScript(
        SurfaceScript(surface,
                      "document.body.textContent.indexOf('Please quote FOB Ningbo') >= 0 &&"
                      " !document.getElementById('zelkor_mail_html_reply_original')")));

    // A line at the top, where the reply's focus mark stands.
    aUi.OnMain([&] {
      window->activateWindow();
      surface->FocusBody();
    });
    auto* view = dynamic_cast<QWebEngineView*>(surface->Widget());
    ASSERT_TRUE(view);
    // Key strokes go to the engine's inner widget, as the view does not take them itself.
    QWidget* keys = aUi.OnMain([&] { return view->focusProxy(); });
    ASSERT_TRUE(keys);
    aUi.Type(keys, "Dear Maria, our best price is below.");
    // Typed keys reach the page with a delay; sending before they arrive could lose the line.
    ASSERT_TRUE(aUi.WaitScript(SurfaceScript(
        surface, "document.body.textContent.indexOf('Dear Maria, our best price') >= 0")));

    aUi.Click(window->BtnLang);
    // The 2 in the button's name is the number expected from GetTargetLanguage() and, as text, in
    // the sent mail's target_language.
    auto* english =
        aUi.OnMain([&] { return window->LangPopup->findChild<QPushButton*>("LangBtn2"); });
    ASSERT_TRUE(english);
    ASSERT_TRUE(aUi.WaitUntil([&] { return english->isVisible(); }));
    aUi.Screenshot(window->LangPopup, "mail_editor_languages");
    aUi.Click(english);
    ASSERT_TRUE(aUi.WaitUntil([&] { return !window->LangPopup->isVisible(); }));
    EXPECT_EQ(aUi.OnMain([&] { return window->GetTargetLanguage(); }), 2);
    aUi.Screenshot(window, "mail_editor_reply");

    // Counted before the click, so that exactly one more mail is expected and back() is the new
    // one.
    const std::size_t before = standin.Snapshot().SentMails.size();
    aUi.Click(window->SendMail);
    ASSERT_TRUE(aUi.WaitUntil([] { return ui::TFrmMailWriter::OpenWindows().empty(); }));
    // The window closing does not by itself show that the service has the mail, so its arrival is
    // awaited separately.
    ASSERT_TRUE(aUi.WaitUntil([&] { return standin.Snapshot().SentMails.size() == before + 1; }));
    const auto sent = standin.Snapshot().SentMails.back();
    EXPECT_EQ(sent.Field("target_language"), "2");
    // The sent entry holds only an upload id; the mail's bytes are fetched through it.
    const auto raw = standin.UploadContent(sent.UploadId);
    ASSERT_TRUE(raw);
    inquiry::TMyIdMessage mail;
    ASSERT_TRUE(mail.Parse(*raw));
    EXPECT_EQ(mail.Subject, "Re: Inquiry about LED panel light LP-6060");
    const std::string html = HtmlOf(mail);
    EXPECT_NE(html.find("Dear Maria, our best price is below."), std::string::npos) << html;
    EXPECT_NE(html.find("Please quote FOB Ningbo for 2,000 pieces"), std::string::npos);
    // Each header label must occur once: 0 means the header of the quote is missing, 2 that it was
    // added twice.
    for (int label : {ui::kLangWriteMailReplyFrom, ui::kLangWriteMailReplyDate,
                      ui::kLangWriteMailReplyTo, ui::kLangWriteMailReplySubject})
      EXPECT_EQ(Count(html, inquiry::LanguageManager()->LanguageId(label)), 1u) << label;
    // The marker's text and its id are counted apart, so a marker that kept one but lost the other
    // is noticed.
    EXPECT_EQ(Count(html, ui::kSplitMarkerText), 2u) << html;
    EXPECT_EQ(Count(html, ui::kSplitMarkerId), 2u);

    // Ends the program so that RunOrvane returns. A failed ASSERT leaves only the steps, and the
    // exit code is still checked below.
    Quit(aUi, main);
  });
  EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace orvane::test
