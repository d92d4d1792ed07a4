// The inquiry viewer on the real browser engine: which mail or message it
// shows, the read flag, one window per inquiry, "删除" and "回复".

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/arc/ArcObject.h"
#include "framework/core/Ref.h"
#include "inquiry/account/AccountManager.h"
#include "inquiry/config/LanguageManager.h"
#include "inquiry/inquiry/InquiryManager.h"
#include "inquiry/mail/MailComplex.h"
#include "inquiry/observer/InquiryObserver.h"
#include "tests/support/TestEnv.h"
#include "tests/support/mail/MailRoot.h"
#include "tests/support/standin/StandinServer.h"
#include "tests/support/ui/WebEngineApp.h"
#include "tests/ui/mail/ViewWaits.h"
#include "ui/OrvaneApplication.h"
#include "ui/core/Progress.h"
#include "ui/core/Timings.h"
#include "ui/kit/QtMainThreadPoster.h"
#include "ui/mail/MailWriter.h"
#include "ui/mail/ViewInquiry.h"
#include "ui/mail/WriteInquiry.h"

namespace orvane::test {
namespace {

using namespace std::chrono_literals;
using inquiry::TRcResPath;
using ui::TFrmViewInquiry;
using vostra::Ref;

// Counts the read-flag events of one inquiry.
class ReadFlagObserver : public vostra::TArcObject, public virtual inquiry::IInquiryObserver {
 public:
  void OnContentChanged(TRcResPath*) override {}
  // Keeps the id of the path's last element, or "nil" for a null path, so that an unexpected event
  // shows up in the comparison instead of crashing the test.
  void OnReadedFlagChanged(TRcResPath* aResPath) override {
    Heard.push_back(aResPath ? aResPath->Last()->Id() : "nil");
  }
  void OnChanged(TRcResPath*) override {}
  void OnNotReadedNewReceiveInquiryListChanged() override {}
  // Holds the ids in the order heard, repeats included, which is how a second event for the same
  // inquiry would be noticed.
  std::vector<std::string> Heard;
};

class ViewInquiryTest : public WebEngineAppTest {
 protected:
  void SetUp() override {
    WebEngineAppTest::SetUp();
    auto account = inquiry::AccountManager()->CreateNewAccount("demo");
    account->SetName("王晓明");
    account->SetEmail(StandinServer::DemoMailAddress);
    inquiry::AccountManager()->SaveAccount(account.get());
    // The viewer's read ends with a completion that fills widgets, so completions have to be
    // posted to the Qt main thread.
    ui::TProgressQueue::SetMainThreadPoster(std::make_shared<ui::TQtMainThreadPoster>());
  }
  void TearDown() override {
    // Workers and completions must have run out before the poster and the windows go, or a late
    // completion would meet a fixture half taken down.
    EXPECT_TRUE(WaitFor([] {
      return ui::TProgressQueue::LiveWorkers() == 0 &&
             ui::TProgressQueue::PendingCompletions() == 0;
    }));
    ui::TProgressQueue::SetMainThreadPoster(nullptr);
    // Copied on purpose: deleting a viewer takes it out of the open list, which would upset a loop
    // over the list itself. The writers below are handled the same way.
    const auto viewers = TFrmViewInquiry::OpenViewers();
    for (auto* viewer : viewers) delete viewer;
    const auto writers = ui::TFrmMailWriter::OpenWindows();
    for (auto* writer : writers) delete writer;
    WebEngineAppTest::TearDown();
  }

  static Ref<TRcResPath> AccountPath() {
    return inquiry::AccountManager()->GetAccountResPath("demo");
  }
  // A path equal to aPath but a distinct object, as the tab makes them.
  static Ref<TRcResPath> Copy(const TRcResPath* aPath) {
    return AccountPath()->Append(aPath->Last());
  }

  // A buyer's inquiry, unread.
  Ref<inquiry::TRcInquiry> Record(const std::string& aBuyer) {
    // Type 2 is what these tests give a buyer's inquiry; StoreTranslated changes it to 1 for the
    // translation. The fixed date lets the viewer's labels be compared exactly: 15:07 has to
    // appear as "03:07 PM".
    auto record = inquiry::TInquiryManager::CreateInquiry();
    record->SetMessageType(2);
    record->SetSeenFlag(false);
    record->SetBuyer(aBuyer);
    record->SetDate(vostra::TDateTime::Encode({2026, 3, 9, 15, 7, 0, 0}));
    return record;
  }
  // Builds a mail without raw source. The body goes into the no-cid HTML first, because the cid
  // version is then made from it; in the other order the cid version would miss the text.
  Ref<inquiry::TRcMailComplex> Mail(const std::string& aSubject, const std::string& aBody,
                                    const inquiry::TMailAddressList& aTo) {
    auto mail = inquiry::TRcMailComplex::Create();
    mail->BuildEmptyWithRawNoVaild();
    auto& header = mail->MessageHeader();
    header.Subject = aSubject;
    header.From = {{"Maria Lopez", "maria.lopez@iluminacion-sol.example"}};
    header.To = aTo;
    mail->NoCidHtmlBody()->WriteHtmlContent(aBody);
    mail->MakeCidHtmlBodyByNoCidHtmlBody();
    return mail;
  }
  // Stores the mail parts before the record, so that a record found in the store already has its
  // mail. A null aMail stores the record alone, which serves platform messages and mails whose
  // parts are absent.
  Ref<TRcResPath> Save(inquiry::TRcInquiry* aRecord, inquiry::TRcMailComplex* aMail) {
    auto path = AccountPath()->Append(aRecord->ResId());
    if (aMail) inquiry::InquiryManager()->SaveMailComplex(path.get(), aMail);
    inquiry::InquiryManager()->SaveInquiry(AccountPath().get(), aRecord);
    return path;
  }
  // A buyer's mail with its stored translation.
  Ref<TRcResPath> StoreTranslated() {
    // Two recipients, so that a test can tell whether the viewer shows the first or the whole
    // list.
    const inquiry::TMailAddressList to = {{"", StandinServer::DemoMailAddress},
                                          {"Ventas", "ventas@iluminacion-sol.example"}};
    // The translation is an inquiry of its own, with its own mail. The original points to it
    // through RelatedId, and the returned path is the original's, so a viewer has to follow that
    // link to show the English text.
    auto translation = Record("");
    translation->SetMessageType(1);
    Save(translation.get(),
         Mail("Inquiry about LED lamps", "<p id=text>We need 500 lamps.</p>", to).get());
    auto record = Record("Maria Lopez <maria.lopez@iluminacion-sol.example>");
    record->SetRelatedId(translation->ResId());
    return Save(record.get(),
                Mail("Consulta sobre lámparas LED", "<p id=text>Necesitamos 500.</p>", to).get());
  }
  // The viewer reads the store on a worker; its window fills when that is
  // done.
  static bool WaitRead() {
    // Both counts must be zero: a worker can have ended while its completion still waits in the
    // event loop, and the window is filled by the completion.
    return WaitFor([] {
      return ui::TProgressQueue::LiveWorkers() == 0 &&
             ui::TProgressQueue::PendingCompletions() == 0;
    });
  }
  // Gives null for no window and also for two or more, so a non-null result proves there is
  // exactly one.
  static TFrmViewInquiry* OnlyViewer() {
    const auto& open = TFrmViewInquiry::OpenViewers();
    return open.size() == 1 ? open.front() : nullptr;
  }
  // Polls until the page has some text, since loading goes on after the window is filled. A page
  // that stays empty uses up the whole time-out and gives an empty string, so the test of the
  // empty page evaluates its script directly.
  static QString BodyText(TFrmViewInquiry* aViewer) {
    QString text;
    WaitFor([&] {
      text = EvaluateView(*aViewer->Surface(), "document.body ? document.body.innerText : ''")
                 .toString()
                 .trimmed();
      return !text.isEmpty();
    });
    return text;
  }

  // Takes the start delay out of the windows, so the tests do not sit through it.
  ui::TTimingsScope FTimings{&ui::TTimings::WmInitDelay, 0ms};
  // Must stay above FRoot, whose initializer asks it for the service URL; members are built in the
  // order of their declaration.
  StandinServer FStandin;
  MailRoot FRoot{{.ServiceUrl = FStandin.MailServiceUrl()}};
};

TEST_F(ViewInquiryTest, AMailShowsItsTranslationTheFirstRecipientAndTheBuyerAndBecomesReadOnce) {
  const auto path = StoreTranslated();
  // Registered after the inquiry was stored, so it hears what the viewing causes and not the
  // saving.
  auto observer = vostra::MakeRef<ReadFlagObserver>();
  inquiry::InquiryManager()->RegisterObserver(observer);

  TFrmViewInquiry::DoView(path.get());
  // An equal path in a different object has to lead to the window already open, and a null path
  // has to open nothing; the single viewer below proves both.
  TFrmViewInquiry::DoView(Copy(path.get()).get());
  TFrmViewInquiry::DoView(nullptr);
  ASSERT_TRUE(WaitRead());
  // Unregistered after the wait, so an event raised during the read is still heard. The test's own
  // Ref keeps the collected ids available.
  inquiry::InquiryManager()->UnregisterObserver(observer);

  auto* viewer = OnlyViewer();
  ASSERT_TRUE(viewer) << "one window for one inquiry";
  EXPECT_TRUE(viewer->isVisible());
  EXPECT_EQ(viewer->windowTitle(), "Inquiry about LED lamps");
  EXPECT_EQ(viewer->edtSubject->text(), "Inquiry about LED lamps");
  EXPECT_TRUE(viewer->edtSubject->isReadOnly());
  EXPECT_EQ(viewer->edtFrom->text(), "Maria Lopez <maria.lopez@iluminacion-sol.example>");
  EXPECT_EQ(viewer->edtTo->text().toStdString(), StandinServer::DemoMailAddress);
  EXPECT_FALSE(viewer->LayoutFrom->isHidden());
  EXPECT_FALSE(viewer->LayoutTo->isHidden());
  // The name shown is the part of the address before the "@", not the display name "Maria Lopez".
  EXPECT_EQ(viewer->Name->text(), "maria.lopez");
  EXPECT_EQ(viewer->Email->text(), "maria.lopez@iluminacion-sol.example");
  EXPECT_EQ(viewer->lbData->text(), "2026-03-09");
  EXPECT_EQ(viewer->lbTime->text(), "03:07 PM");
  EXPECT_TRUE(viewer->IconAttachment->isHidden());
  EXPECT_TRUE(viewer->ReplyMail->isHidden());
  // The start timer must have stopped by now; still active, it could start the reading again.
  EXPECT_FALSE(viewer->TimerWM_Init->isActive());
  EXPECT_EQ(BodyText(viewer), "We need 500 lamps.");

  // The flag is set on the original, whose path was opened. The observer must have heard that one
  // id once, although DoView was called twice for it and a translation was read along with it.
  EXPECT_TRUE(inquiry::InquiryManager()->GetInquiry(path.get())->SeenFlag());
  EXPECT_EQ(observer->Heard, std::vector<std::string>{path->Last()->Id()});
}

// The stand-in's mail of a buyer as the engine takes it apart: its picture
// shows, its script, event attribute and remote picture do nothing.
TEST_F(ViewInquiryTest, ABuyersMailShowsItsOwnPictureAndNothingElseOfItsOwn) {
  std::string raw = ReadFile(std::filesystem::path(ORVANE_SOURCE_DIR) /
                             "data/standin/mail/inquiry-1004-source.eml");
  raw.replace(raw.find("{{standin}}"), 11, FStandin.RootUrl());
  auto mail = inquiry::TRcMailComplex::Create();
  // The order matters: the empty mail supplies the name of the raw file, the source is written
  // there, and BuildOther then derives the other parts from it.
  mail->BuildEmptyWithEmptyRaw();
  WriteFile(mail->Raw()->FileName(), raw);
  mail->BuildOther();
  auto record = Record("Maria Lopez <maria.lopez@iluminacion-sol.example>");
  const auto path = Save(record.get(), mail.get());

  TFrmViewInquiry::DoView(path.get());
  ASSERT_TRUE(WaitRead());
  auto* viewer = OnlyViewer();
  ASSERT_TRUE(viewer);
  auto& surface = *viewer->Surface();
  EXPECT_EQ(viewer->edtSubject->text(), "Order of 500 LED downlights DL-12");
  EXPECT_EQ(viewer->edtTo->text(), "demo@orvane.example") << "only the first of two";
  // Awaited before the checks on the remote picture, which would pass trivially on a page that has
  // not loaded yet.
  ASSERT_TRUE(WaitView(surface, "document.getElementById('logo').naturalWidth === 120"))
      << "the mail's own picture shows";
  EXPECT_EQ(EvaluateView(surface, "document.title").toString(), "Order of 500 LED downlights");
  // A picture that was not loaded has a natural width of 0.
  EXPECT_EQ(EvaluateView(surface, "document.getElementById('banner').naturalWidth").toInt(), 0);
  const auto requests = FStandin.Server().Requests();
  EXPECT_TRUE(std::none_of(requests.begin(), requests.end(), [](const auto& aRequest) {
    return aRequest.Path == "/remote/banner.png";
  })) << "the buyer's server never hears that the mail was opened";
}

TEST_F(ViewInquiryTest, WithoutATranslationTheOwnMailShowsAndWithoutPartsAnEmptyPage) {
  auto record = Record("pierre@acheteur.fr");
  const auto own =
      Save(record.get(),
           Mail("Demande", "<p>Bonjour</p>", {{"", StandinServer::DemoMailAddress}}).get());
  // A record whose mail parts never arrived.
  auto bare = Record("anna@buyer.de");
  // The null mail leaves a record with no parts to load.
  const auto broken = Save(bare.get(), nullptr);

  TFrmViewInquiry::DoView(own.get());
  ASSERT_TRUE(WaitRead());
  ASSERT_TRUE(OnlyViewer());
  EXPECT_EQ(OnlyViewer()->edtSubject->text(), "Demande");
  EXPECT_EQ(BodyText(OnlyViewer()), "Bonjour");
  OnlyViewer()->close();
  // close() leaves the deletion to a deferred event. Sending it here frees the window at once, so
  // the open list can be checked on the next line.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(TFrmViewInquiry::OpenViewers().empty()) << "closing frees the window";

  // The header stands over an empty page.
  TFrmViewInquiry::DoView(broken.get());
  ASSERT_TRUE(WaitRead());
  auto* viewer = OnlyViewer();
  ASSERT_TRUE(viewer);
  // With no parts there is no mail object, so subject and recipient stay empty, while the buyer's
  // address still comes from the record.
  EXPECT_FALSE(viewer->RelateInquiryComplex());
  EXPECT_EQ(viewer->edtSubject->text(), "");
  EXPECT_EQ(viewer->edtTo->text(), "");
  EXPECT_EQ(viewer->Email->text(), "anna@buyer.de");
  // A page that has not loaded would read as empty too, so the test first waits for the data:
  // document that the viewer puts in place.
  ASSERT_TRUE(WaitView(*viewer->Surface(), "location.protocol === 'data:'"));
  EXPECT_EQ(
      EvaluateView(*viewer->Surface(), "document.body ? document.body.innerText : ''").toString(),
      "");
}

TEST_F(ViewInquiryTest, APlatformMessageShowsTheTranslationOnlyWhereItSaysSomething) {
  struct Case {
    const char* TarTitle;
    const char* TarText;
    const char* Title;
    const char* Text;
  };
  // The source is always "New order" and "Paid". A translation that differs just in upper and
  // lower case, one that reads "null" even with spaces around it, and a blank one all fall back to
  // the source. "Nueva orden" with "Pagado" differs in its words and is shown.
  const Case cases[] = {
      {"NEW ORDER", "<p>PAID</p>", "New order", "Paid"},
      {"null", " null ", "New order", "Paid"},
      {"  ", "", "New order", "Paid"},
      {"Nueva orden", "<p>Pagado</p>", "Nueva orden", "Pagado"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.TarTitle);
    auto record = Record("Shop Notice <notice@platform.example>");
    record->SetMessageCategory(3);
    record->SetMessageTitle("New order");
    record->SetSrcContent("<p>Paid</p>");
    record->SetTarMessageTitle(c.TarTitle);
    record->SetTarContent(c.TarText);
    // Title and text sit in the record itself, so no mail is stored beside it.
    const auto path = Save(record.get(), nullptr);
    TFrmViewInquiry::DoView(path.get());
    ASSERT_TRUE(WaitRead());
    auto* viewer = OnlyViewer();
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->windowTitle(), c.Title);
    EXPECT_EQ(viewer->edtSubject->text(), c.Title);
    // A platform message has its rows for sender and recipient hidden, though the sender's address
    // still appears in Email.
    EXPECT_TRUE(viewer->LayoutFrom->isHidden());
    EXPECT_TRUE(viewer->LayoutTo->isHidden());
    EXPECT_EQ(viewer->Email->text(), "notice@platform.example");
    EXPECT_EQ(BodyText(viewer), c.Text);
    // Deleted directly, so that the next round starts with no viewer and OnlyViewer finds just the
    // new one.
    delete viewer;
  }
}

TEST_F(ViewInquiryTest, DeleteClosesTheWindowAndMarksTheInquiryOrShowsTheEnginesError) {
  const auto path = StoreTranslated();
  TFrmViewInquiry::DoView(path.get());
  ASSERT_TRUE(WaitRead());
  // Becomes null when the window is destroyed, which is what the check after the click reads.
  QPointer<TFrmViewInquiry> viewer = OnlyViewer();
  ASSERT_TRUE(viewer);
  QTest::mouseClick(viewer->DeleteMail, Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(viewer) << "the window went";
  // The window goes before the deletion is finished, so the flag can be relied on only after the
  // worker is done.
  ASSERT_TRUE(WaitRead()) << "deleted on a worker";
  auto record = inquiry::InquiryManager()->GetInquiry(path.get());
  ASSERT_TRUE(record);
  EXPECT_TRUE(record->DeleteFlag());
  EXPECT_TRUE(FPresenter->Requests.empty()) << "no question, no error";

  // The row goes from the database while its viewer is open.
  auto gone = Record("anna@buyer.de");
  // Stored after the first part has ended, so the emptied table below affects a viewer that was
  // opened on a row that did exist.
  const auto gonePath =
      Save(gone.get(), Mail("Anfrage", "<p>Hallo</p>", {{"", "x@example.com"}}).get());
  TFrmViewInquiry::DoView(gonePath.get());
  ASSERT_TRUE(WaitRead());
  ASSERT_TRUE(OnlyViewer());
  // Empties the account's inquiries behind the open viewer, so the deletion that follows finds no
  // row to mark.
  ASSERT_TRUE(inquiry::InquiryManager()->TruncateInquirys(AccountPath().get()));
  QTest::mouseClick(OnlyViewer()->DeleteMail, Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The window closes here as well. The failure is known only when the worker is done, so the box
  // is looked for after the next wait.
  EXPECT_TRUE(TFrmViewInquiry::OpenViewers().empty());
  ASSERT_TRUE(WaitRead());
  ASSERT_EQ(FPresenter->Requests.size(), 1u);
  EXPECT_EQ(FPresenter->Requests[0].Text, inquiry::LanguageManager()->LanguageId(6195))
      << "the engine's error reaches the error box";
}

TEST_F(ViewInquiryTest, ReplyClosesTheViewerAndOpensOneReply) {
  const auto path = StoreTranslated();
  TFrmViewInquiry::DoView(path.get());
  ASSERT_TRUE(WaitRead());
  ASSERT_TRUE(OnlyViewer());
  // Called directly because the button is hidden for such a mail, as the first test checks, and a
  // mouse click is meant for a visible button.
  OnlyViewer()->ReplyMailClick();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(TFrmViewInquiry::OpenViewers().empty());
  ASSERT_EQ(ui::TFrmMailWriter::OpenWindows().size(), 1u);
  auto* reply = qobject_cast<ui::TFrmWriteInquiry*>(ui::TFrmMailWriter::OpenWindows().front());
  ASSERT_TRUE(reply);
  // Compared by value: the reply has to name the same inquiry, whichever path object it holds.
  EXPECT_TRUE(reply->OriginalInquiryResPath()->Equals(path.get()));
}

}  // namespace
}  // namespace orvane::test
