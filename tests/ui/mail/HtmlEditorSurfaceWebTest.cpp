// The editor surface on the real browser engine: what a mail's HTML may run
// and load, where its links go, and in which order operations run.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QTest>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/TestEnv.h"
#include "tests/support/mail/MailRoot.h"
#include "tests/support/standin/StandinServer.h"
#include "tests/support/ui/WebEngineApp.h"
#include "tests/ui/mail/SurfaceWaits.h"
#include "ui/kit/UrlOpener.h"
#include "ui/kit/WebModule.h"
#include "ui/web/HtmlEditorSurface.h"
#include "ui/web/MailWebPage.h"

namespace orvane::test {
namespace {

// Encodes a red picture of 6 by 4 in memory. The width is what the tests look for: 6 tells it from
// the icon's 32 and from the 0 of a picture that did not load. The format is named because there
// is no file name to take it from.
std::string Png() {
  QImage image(6, 4, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

class HtmlEditorSurfaceTest : public WebEngineAppTest {
 protected:
  // The opener is replaced before there is a surface, so no click can reach the system's real
  // browser. The surface has to be on screen before the tests send it mouse clicks.
  void SetUp() override {
    WebEngineAppTest::SetUp();
    ui::SetUrlOpener(FOpener);
    // As a screen asks for it: through the web module.
    ui::IWebModule* module = ui::TWebModule::Instance();
    ASSERT_TRUE(module);
    ui::IHtmlEditorSurface* surface = module->CreateHtmlEditorSurface(
        QUrl(QString::fromStdString(FStandin.Server().AttachIconUrl())), nullptr);
    // The surface was made without a parent, so the fixture owns it. The cast to the concrete
    // class gives the tests its page and its address, which the interface is not used for here.
    FSurface.reset(dynamic_cast<ui::THtmlEditorSurface*>(surface));
    ASSERT_TRUE(FSurface);
    ASSERT_EQ(FSurface->Widget(), FSurface.get());
    FSurface->resize(600, 400);
    FSurface->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FSurface.get()));
  }
  // The surface goes first, while the recording opener and the web engine's application are still
  // in place.
  void TearDown() override {
    FSurface.reset();
    ui::SetUrlOpener(nullptr);
    WebEngineAppTest::TearDown();
  }

  // The requests of the stand-in with that path.
  std::size_t RequestsFor(const std::string& aPath) {
    // Compares the whole path, so a query or a longer path is not mistaken for it.
    auto requests = FStandin.Server().Requests();
    return std::count_if(requests.begin(), requests.end(),
                         [&](const auto& aRequest) { return aRequest.Path == aPath; });
  }

  // Clicks at the middle of the element, with Ctrl when asked.
  void ClickElement(const char* aId, Qt::KeyboardModifiers aModifiers) {
    // The rectangle is relative to the visible part of the page, which fits the widget's
    // coordinates at normal zoom. A left edge of 10 and a width of 40 give x = 30.
    const QVariantList at =
        Evaluate(*FSurface, QStringLiteral("(function() { var r = document.getElementById('%1')"
                                           ".getBoundingClientRect();"
                                           " return [r.left + r.width / 2, r.top + r.height / 2];"
                                           " })()")
                                .arg(aId))
            .toList();
    // An unknown id makes the script throw, which leaves the list empty. The failure names the id,
    // but ends only this helper, not the test.
    ASSERT_EQ(at.size(), 2) << aId;
    // Mouse events must go to the inner widget that takes the input for the view.
    QWidget* target = FSurface->focusProxy();
    ASSERT_TRUE(target);
    QTest::mouseClick(target, Qt::LeftButton, aModifiers,
                      QPoint(qRound(at[0].toDouble()), qRound(at[1].toDouble())));
  }

  StandinServer FStandin;
  MailRoot FRoot;
  TempDir FOutside;
  // Shared with the opener registry, so that a test can read what was opened.
  std::shared_ptr<RecordingOpener> FOpener = std::make_shared<RecordingOpener>();
  std::unique_ptr<ui::THtmlEditorSurface> FSurface;
};

// Each way of running a script, by tag, by onerror and by link, would change the title if it
// worked. One look at the title at the end therefore covers them all.
TEST_F(HtmlEditorSurfaceTest, AMailRunsNothingAndLoadsOnlyItsOwnAndTheIconFoldersPictures) {
  const std::string png = Png();
  // A valid picture, so that a width of 0 later comes from the refusal and not from a broken file.
  WriteFile(FOutside / "outside.png", png);
  // Lies next to the mail, so the relative src='inside.png' leads to it.
  WriteTempFile("inside.png", png);
  const std::string root = FStandin.RootUrl();
  const std::filesystem::path mail = WriteTempFile(
      "mail.html",
      "<html><head><title>mail</title><script>document.title = 'script ran';</script></head>"
      "<body><p id=text>Dear buyer</p>"
      "<img id=broken src='missing.png' onerror=\"document.title = 'onerror ran'\">"
      "<img id=inside src='inside.png'>"
      "<img id=outside src='file://" +
          (FOutside / "outside.png").string() +
          "'>"
          "<img id=remote src='" +
          root + "remote/banner.png'>" + "<img id=icon src='" + root +
          "attachicon/word.png'>"
          "<p><a id=js href=\"javascript:document.title = 'link ran'\">run</a></p>"
          "<p><a id=offer href='https://shop.example.com/offer?id=7'>offer</a></p>"
          "</body></html>");
  ASSERT_TRUE(LoadAndWait(*FSurface, mail));

  EXPECT_TRUE(WaitScript(*FSurface, "document.getElementById('icon').naturalWidth === 32"))
      << "a picture of the icon folder loads";
  EXPECT_TRUE(WaitScript(*FSurface, "document.getElementById('inside').naturalWidth === 6"))
      << "a picture of the temporary folder loads";
  // Looked at only after the two admitted pictures have loaded. An image that did not load has a
  // natural width of 0.
  EXPECT_EQ(Evaluate(*FSurface, "document.getElementById('outside').naturalWidth").toInt(), 0);
  EXPECT_EQ(Evaluate(*FSurface, "document.getElementById('remote').naturalWidth").toInt(), 0);
  EXPECT_EQ(RequestsFor("/attachicon/word.png"), 1u);
  EXPECT_EQ(RequestsFor("/remote/banner.png"), 0u) << "the buyer's server never hears of it";

  // Without design mode a click on a link gets to the page: it opens in the
  // system's browser, a script link nowhere, and the mail stays.
  ClickElement("offer", Qt::NoModifier);
  // The link opens outside the page, so the click is followed by a wait for the recorder.
  ASSERT_TRUE(WaitFor([&] { return !FOpener->Opened.empty(); }, kPageTimeOutMs));
  EXPECT_EQ(FOpener->Opened, std::vector<std::string>{"https://shop.example.com/offer?id=7"});
  // Nothing is expected to happen, so there is nothing to wait for; the checks at the end cover
  // this click.
  ClickElement("js", Qt::NoModifier);

  // In design mode a plain click edits; Ctrl+click opens the link.
  FSurface->SetDesignMode(true);
  ClickElement("offer", Qt::NoModifier);
  ClickElement("js", Qt::ControlModifier);
  ClickElement("offer", Qt::ControlModifier);
  // The click that opens a link comes last and so serves as a marker: had the two before it opened
  // something, the list would hold more than 2 entries or a different second one.
  ASSERT_TRUE(WaitFor([&] { return FOpener->Opened.size() == 2; }, kPageTimeOutMs));
  EXPECT_EQ(FOpener->Opened[1], "https://shop.example.com/offer?id=7");

  EXPECT_EQ(Evaluate(*FSurface, "document.title").toString(), "mail");
  EXPECT_EQ(Evaluate(*FSurface, "document.getElementById('text').textContent").toString(),
            "Dear buyer");
  // Still the file that was loaded, so none of the clicks led the view to another page.
  EXPECT_EQ(FSurface->url().toLocalFile().toStdString(), mail.string());
  EXPECT_EQ(FOpener->Opened.size(), 2u) << "nothing more was opened";
}

TEST_F(HtmlEditorSurfaceTest, AFileOutsideTheTemporaryFolderDoesNotLoad) {
  WriteFile(FOutside / "mail.html", "<html><body><p id=text>outside</p></body></html>");
  // The result is left aside on purpose: what counts is that the text is not there, however the
  // load reports its end.
  LoadAndWait(*FSurface, FOutside / "mail.html");
  // The double negation turns the element or null into true or false, since an element itself
  // cannot be returned from the script.
  EXPECT_FALSE(Evaluate(*FSurface, "!!document.getElementById('text')").toBool());
}

// Queues everything without waiting in between. The script placed after the first load must see
// the first document, although the second load is requested right behind it; the last script must
// see the second.
TEST_F(HtmlEditorSurfaceTest, OperationsWaitForTheDocumentThatLoads) {
  const std::filesystem::path first = WriteTempFile("first.html", "<body><p>first</p></body>");
  const std::filesystem::path second = WriteTempFile("second.html", "<body><p>second</p></body>");
  std::vector<QString> seen;
  int loads = 0;
  FSurface->SetLoadedHook([&](bool) { ++loads; });
  // Given before any document is loaded, and expected to hold for the second one too.
  FSurface->SetUserStyleSheet("p { color: rgb(1, 2, 3); }");
  FSurface->LoadFile(first);
  // Set while the first document is the current one. The "on" read from the second shows that
  // design mode lasts across a load.
  FSurface->SetDesignMode(true);
  FSurface->RunScript("document.body.textContent",
                      [&](const QVariant& aValue) { seen.push_back(aValue.toString()); });
  FSurface->LoadFile(second);
  FSurface->RunScript("document.body.textContent + ' ' + document.designMode",
                      [&](const QVariant& aValue) { seen.push_back(aValue.toString()); });
  // The scripts' answers and the loaded hook come separately, so both are waited for.
  ASSERT_TRUE(WaitFor([&] { return seen.size() == 2 && loads > 0; }, kPageTimeOutMs));
  EXPECT_EQ(seen, (std::vector<QString>{"first", "second on"}));
  EXPECT_EQ(loads, 1) << "the first document went before its turn was over: only the second counts";

  // The rules apply to every document but are no part of its HTML.
  EXPECT_EQ(Evaluate(*FSurface, "getComputedStyle(document.querySelector('p')).color").toString(),
            "rgb(1, 2, 3)");
  QString html;
  FSurface->ToHtml([&](const QString& aHtml) { html = aHtml; });
  ASSERT_TRUE(WaitFor([&] { return !html.isEmpty(); }, kPageTimeOutMs));
  EXPECT_TRUE(html.contains("<p>second</p>"));
  // The computed colour above proves that the rule works on the page; here it must not turn up in
  // the HTML that would be sent.
  EXPECT_FALSE(html.contains("rgb(1, 2, 3)"));
}

TEST_F(HtmlEditorSurfaceTest, TheMailPageAdmitsOnlyItsOwnKindsOfAddress) {
  // The rule is asked directly, without loading a page, so a refusal cannot be confused with a
  // picture that is missing.
  const ui::TMailRequestInterceptor& rule = FSurface->MailPage()->Interceptor();
  const QString icons = QString::fromStdString(FStandin.Server().AttachIconUrl());
  const QString inside =
      QString::fromStdString((inquiry::TempFileManager()->TempFolder() / "inside.png").string());
  // The files behind the local cases really exist, so only their place decides.
  WriteTempFile("inside.png", "x");
  // A link inside the temporary folder that leads out of it: link/secret.png starts with the right
  // folder but ends in FOutside, so comparing the path as text would admit it.
  std::filesystem::create_symlink(FOutside.Path(),
                                  inquiry::TempFileManager()->TempFolder() / "link");
  WriteFile(FOutside / "secret.png", "x");
  // Many refused cases differ from an admitted one in a single point: a step up, plain or
  // percent-encoded, https for http, a user name before the host. "attachicons/" begins like the
  // icon folder's name and is still another folder.
  struct {
    QString Url;
    bool Admitted;
  } const cases[] = {
      {icons + "word.png", true},
      {"data:image/png;base64,iVBORw0KGgo=", true},
      {QUrl::fromLocalFile(inside).toString(), true},
      {icons + "../secret", false},
      {icons + "%2E%2E/secret", false},
      {QString(icons).replace("http://", "https://") + "word.png", false},
      {QString::fromStdString(FStandin.RootUrl()) + "attachicons/word.png", false},
      {"http://user@" + QUrl(icons).authority() + QUrl(icons).path() + "word.png", false},
      {QUrl::fromLocalFile(
           QString::fromStdString(
               (inquiry::TempFileManager()->TempFolder() / "link" / "secret.png").string()))
           .toString(),
       false},
      {QUrl::fromLocalFile(QString::fromStdString((FOutside / "secret.png").string())).toString(),
       false},
      {"https://example.com/x.png", false},
      {"qrc:/x.png", false},
      {"javascript:alert(1)", false},
  };
  // EXPECT goes on after a failure, so one run reports every address that is judged wrongly.
  for (const auto& c : cases)
    EXPECT_EQ(rule.Admits(QUrl(c.Url)), c.Admitted) << c.Url.toStdString();
}

}  // namespace
}  // namespace orvane::test
