// The read-only view on the real browser engine: what a buyer's HTML may run
// and load, and where its links go.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QTest>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/FakeHttpServer.h"
#include "tests/support/TestEnv.h"
#include "tests/support/mail/MailRoot.h"
#include "tests/support/ui/WebEngineApp.h"
#include "tests/ui/mail/ViewWaits.h"
#include "ui/kit/UrlOpener.h"
#include "ui/kit/WebModule.h"
#include "ui/web/HtmlViewSurface.h"
#include "ui/web/MailWebPage.h"

namespace orvane::test {
namespace {

// Encodes a plain blue picture of the given size in memory. The tests use a different size for
// each picture (20x10 on the server, 7x7 outside, 6x4 inline), so the naturalWidth a page reports
// shows which of them loaded.
std::string Png(int aWidth, int aHeight) {
  QImage image(aWidth, aHeight, QImage::Format_RGB32);
  image.fill(Qt::blue);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

// A mail's HTML with everything a buyer's mail must not get to do.
std::string HostileBody(const std::string& aRemote, const std::filesystem::path& aOutside) {
  // The title "mail" is the probe. Each way to run script (head script, onload, onerror of a
  // missing picture, javascript link) would write a different title, so a failed title check names
  // the way that ran.
  return "<html><head><title>mail</title><script>document.title = 'script ran';</script></head>"
         "<body onload=\"document.title = 'onload ran'\"><p id=text>Dear seller</p>"
         "<img id=broken src='missing.png' onerror=\"document.title = 'onerror ran'\">"
         "<img id=remote src='" +
         aRemote +
         "'>"
         "<img id=outside src='" +
         QUrl::fromLocalFile(QString::fromStdString(aOutside.string())).toString().toStdString() +
         "'>"
         "<p><a id=js href=\"javascript:document.title = 'link ran'\">run</a></p>"
         "<p><a id=file href='" +
         QUrl::fromLocalFile(QString::fromStdString(aOutside.string())).toString().toStdString() +
         "'>file</a></p>"
         "<p><a id=offer href='https://shop.example.com/offer?id=7'>offer</a></p>"
         "<p><a id=mail href='mailto:maria@example.com'>mail</a></p>"
         "</body></html>";
}

// SetUp shows a view made by the web module, with a recording opener and a local server in place.
// A test then loads hostile HTML through Loaded(), reads the page back with Evaluate(), and clicks
// links with ClickElement(). What the page tried to reach is read from FRemote, and what the view
// passed on from FOpener.
class HtmlViewSurfaceTest : public WebEngineAppTest {
 protected:
  void SetUp() override {
    WebEngineAppTest::SetUp();
    ui::SetUrlOpener(FOpener);
    // The picture really exists on the server, so a width of 0 in the page cannot come from a bad
    // address.
    FRemote.On("/remote/banner.png", FakeReply::Bytes(Png(20, 10), "image/png"));
    // As a screen asks for it: through the web module.
    ui::IWebModule* module = ui::TWebModule::Instance();
    ASSERT_TRUE(module);
    // The tests need the concrete widget for resizing, clicking and url(). A failed cast leaves
    // FSurface null, which the next check catches.
    FSurface.reset(dynamic_cast<ui::THtmlViewSurface*>(module->CreateHtmlViewSurface(nullptr)));
    ASSERT_TRUE(FSurface);
    ASSERT_EQ(FSurface->Widget(), FSurface.get());
    FSurface->resize(600, 500);
    FSurface->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FSurface.get()));
  }
  void TearDown() override {
    // The view goes first, while the opener and the base fixture it was set up with are still in
    // place.
    FSurface.reset();
    ui::SetUrlOpener(nullptr);
    WebEngineAppTest::TearDown();
  }

  // Runs aLoad and waits until the document has loaded.
  template <class F>
  bool Loaded(F aLoad) {
    // Empty means no answer yet, which keeps a time-out apart from a load that reported false.
    std::optional<bool> loaded;
    // Set before aLoad runs, so that even an answer given during the call is seen.
    FSurface->SetLoadedHook([&loaded](bool aOk) { loaded = aOk; });
    aLoad();
    const bool done = WaitFor([&] { return loaded.has_value(); });
    // The hook refers to a local variable, so it must be gone before this returns, also after a
    // time-out.
    FSurface->SetLoadedHook(nullptr);
    return done && *loaded;
  }

  QVariant Evaluate(const QString& aScript) { return EvaluateView(*FSurface, aScript); }

  void ClickElement(const char* aId) {
    // The centre of the element in the viewport is used as a position in the widget, which fits as
    // long as the page is not zoomed. An element with left 8 and width 40 is clicked at x = 28.
    const QVariantList at =
        Evaluate(QStringLiteral("(function() { var r = document.getElementById('%1')"
                                ".getBoundingClientRect();"
                                " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
                     .arg(aId))
            .toList();
    ASSERT_EQ(at.size(), 2) << aId;
    // The engine takes its input in an inner widget, the focus proxy; a click sent to the view
    // itself would not reach the page.
    QWidget* target = FSurface->focusProxy();
    ASSERT_TRUE(target);
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier,
                      QPoint(qRound(at[0].toDouble()), qRound(at[1].toDouble())));
  }

  // What must hold after any hostile document was shown.
  void ExpectInert() {
    EXPECT_EQ(Evaluate("document.title").toString(), "mail") << "no script of the mail ran";
    // A picture that did not load has a naturalWidth of 0; if loaded, this one would give 20 and
    // the next one 7.
    EXPECT_EQ(Evaluate("document.getElementById('remote').naturalWidth").toInt(), 0);
    EXPECT_EQ(Evaluate("document.getElementById('outside').naturalWidth").toInt(), 0);
    EXPECT_EQ(FRemote.Count("/remote/banner.png"), 0u) << "the buyer's server never hears of it";
  }

  MailRoot FRoot;
  TempDir FOutside;
  FakeHttpServer FRemote;
  // Shared with the program's opener slot, so the test can read in Opened what the view handed
  // over.
  std::shared_ptr<RecordingOpener> FOpener = std::make_shared<RecordingOpener>();
  std::unique_ptr<ui::THtmlViewSurface> FSurface;
};

// Loads the hostile mail from the temporary folder, where file access is at its widest, and checks
// both sides: the picture beside the mail shows, the others do not.
TEST_F(HtmlViewSurfaceTest, AMailFileRunsNothingAndLoadsOnlyItsOwnPictures) {
  WriteFile(FOutside / "outside.png", Png(7, 7));
  WriteTempFile("inline.png", Png(6, 4));
  std::string html = HostileBody(FRemote.Url("/remote/banner.png"), FOutside / "outside.png");
  // The relative name resolves against the folder of mail.html, where inline.png was written.
  html.insert(html.find("</body>"), "<img id=inline src='inline.png'>");
  const std::filesystem::path mail = WriteTempFile("mail.html", html);
  ASSERT_TRUE(Loaded([&] { FSurface->LoadFile(mail); }));

  EXPECT_TRUE(WaitFor([&] {
    return Evaluate("document.getElementById('inline').naturalWidth").toInt() == 6;
  })) << "the mail's own picture in the temporary folder shows";
  ExpectInert();

  // A web or mail link opens in the system's program; a script or file link
  // goes nowhere, and the view stays on the mail throughout.
  ClickElement("js");
  // The two links that must go nowhere are clicked before the two that open. Had either been
  // handed over, it would stand in Opened and break the exact comparison below.
  ClickElement("file");
  ClickElement("offer");
  ClickElement("mail");
  // Clicks are handled by the engine in its own time, so the test waits for both addresses before
  // it compares them and their order.
  ASSERT_TRUE(WaitFor([&] { return FOpener->Opened.size() == 2; }));
  EXPECT_EQ(FOpener->Opened, (std::vector<std::string>{"https://shop.example.com/offer?id=7",
                                                       "mailto:maria@example.com"}));
  // Checked again because the javascript link could only have changed the title after the click.
  EXPECT_EQ(Evaluate("document.title").toString(), "mail");
  EXPECT_EQ(FSurface->url().toLocalFile().toStdString(), mail.string());
  EXPECT_EQ(Evaluate("document.getElementById('text').textContent").toString(), "Dear seller");
}

// The same HTML given as a string has no file behind it, so the page's address is checked for its
// scheme instead of a path.
TEST_F(HtmlViewSurfaceTest, ATextRunsNothingAndReachesNoServer) {
  WriteFile(FOutside / "outside.png", Png(7, 7));
  ASSERT_TRUE(Loaded([&] {
    FSurface->LoadString(QString::fromStdString(
        HostileBody(FRemote.Url("/remote/banner.png"), FOutside / "outside.png")));
  }));
  ExpectInert();
  EXPECT_EQ(FSurface->url().scheme(), "data") << "a base that grants nothing";
  ClickElement("offer");
  ASSERT_TRUE(WaitFor([&] { return FOpener->Opened.size() == 1; }));
  EXPECT_EQ(Evaluate("document.getElementById('text').textContent").toString(), "Dear seller");
}

TEST_F(HtmlViewSurfaceTest, AFileOutsideTheTemporaryFolderDoesNotLoad) {
  WriteFile(FOutside / "mail.html", "<html><body><p id=text>outside</p></body></html>");
  // The result is left unchecked: what counts is that the document's text is not there, however
  // the load was reported.
  Loaded([&] { FSurface->LoadFile(FOutside / "mail.html"); });
  EXPECT_FALSE(Evaluate("!!document.getElementById('text')").toBool());
}

TEST_F(HtmlViewSurfaceTest, ATextOverTheEnginesLimitLoadsThroughTheTemporaryFolder) {
  // Three megabytes of text with letters that take two bytes each.
  const QString filler = QString(3 * 1024 * 1024 / 2, QChar(0x00e9));
  const QString html =
      "<html><head><title>mail</title><script>document.title = 'ran';</script>"
      "</head><body><p id=text>" +
      filler + "</p><p id=end>end</p></body></html>";
  // The filler is 1,572,864 letters, which makes 3,145,728 bytes in UTF-8.
  ASSERT_TRUE(Loaded([&] { FSurface->LoadString(html); }));
  // The last element proves that the tail of the text was not cut off.
  EXPECT_EQ(Evaluate("document.getElementById('end').textContent").toString(), "end");
  // Both sides count UTF-16 units, one for each letter. Bytes read in a wrong one-byte encoding
  // would give two characters for a letter and double the length.
  EXPECT_EQ(Evaluate("document.getElementById('text').textContent.length").toInt(), filler.size());
  EXPECT_EQ(Evaluate("document.title").toString(), "mail");
  const std::filesystem::path shown = FSurface->url().toLocalFile().toStdString();
  // A short text stays under a data address; this one must show a file that the temporary file
  // manager knows as its own.
  EXPECT_TRUE(inquiry::TempFileManager()->HoldsFile(shown)) << shown;
}

TEST_F(HtmlViewSurfaceTest, UserRulesHoldForTheShownAndLaterDocuments) {
  ASSERT_TRUE(Loaded([&] { FSurface->LoadString("<p class=EncryStr>first</p>"); }));
  // Set after the first load, so the rule has to reach a document that is already shown.
  FSurface->SetUserCss(".EncryStr { color: rgb(1, 2, 3); }");
  const QString color = "getComputedStyle(document.querySelector('.EncryStr')).color";
  EXPECT_TRUE(WaitFor([&] { return Evaluate(color).toString() == "rgb(1, 2, 3)"; }));
  ASSERT_TRUE(Loaded([&] { FSurface->LoadString("<p class=EncryStr>second</p>"); }));
  // No wait here: for a later document the rule must already hold when the load is reported.
  EXPECT_EQ(Evaluate(color).toString(), "rgb(1, 2, 3)");
  // The engine writes the attribute back with quotes. A style element added to the body would show
  // up in this comparison.
  EXPECT_EQ(Evaluate("document.body.innerHTML").toString(), "<p class=\"EncryStr\">second</p>")
      << "the rules are no part of the document";
}

}  // namespace
}  // namespace orvane::test
