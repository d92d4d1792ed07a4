// Pasting into the editor through the system clipboard: Office HTML loses
// its vector drawings, other HTML goes in as it is, and without HTML the
// document pastes by itself.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QTest>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "tests/support/CapturedLog.h"
#include "tests/support/mail/MailRoot.h"
#include "tests/support/ui/WebEngineApp.h"
#include "tests/ui/mail/SurfaceWaits.h"
#include "ui/UiTexts.h"
#include "ui/mail/ClipbrdOnPaste.h"
#include "ui/mail/EwbEditDesignerHelper.h"
#include "ui/web/HtmlEditorSurface.h"

namespace orvane::test {
namespace {

// Reads the bytes unchanged, in binary mode. A file that cannot be opened gives an empty string,
// not an error.
std::string Fixture(const char* aName) {
  std::ifstream in(std::string(ORVANE_HTML_DATA_DIR) + "/" + aName, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Offers HTML and plain text together, as other programs do. The clipboard takes ownership of the
// data object, so it is not deleted here.
void OfferHtml(const std::string& aHtml, const QString& aText = "plain") {
  auto* data = new QMimeData;
  data->setHtml(QString::fromStdString(aHtml));
  data->setText(aText);
  QGuiApplication::clipboard()->setMimeData(data);
}

// Each test starts with an editable page holding "Hello" and the caret behind it. The paste hook
// sends a paste through ui::PasteFromClipboard, and the tests compare the resulting body with what
// they put on the clipboard.
class PasteFilterTest : public WebEngineAppTest {
 protected:
  void SetUp() override {
    WebEngineAppTest::SetUp();
    FSurface = std::make_unique<ui::THtmlEditorSurface>(QUrl());
    FSurface->resize(600, 400);
    FSurface->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FSurface.get()));
    FSurface->SetDesignMode(true);
    // The hook holds this fixture and its surface; it ends with the surface, which TearDown
    // destroys first.
    FSurface->SetPasteHook([this] { return ui::PasteFromClipboard(FSurface.get()); });
    ASSERT_TRUE(
        LoadAndWait(*FSurface, WriteTempFile("mail.html", "<body><p id=p>Hello</p></body>")));
    // The caret after the text.
    Evaluate(*FSurface,
             "var r = document.createRange(); r.selectNodeContents(document.getElementById('p'));"
             " r.collapse(false); window.getSelection().removeAllRanges();"
             " window.getSelection().addRange(r); true");
  }
  void TearDown() override {
    FSurface.reset();
    // The clipboard belongs to the whole application, so its content would otherwise reach the
    // next test.
    QGuiApplication::clipboard()->clear();
    WebEngineAppTest::TearDown();
  }

  void PressPaste() { QTest::keyClick(FSurface->focusProxy(), Qt::Key_V, Qt::ControlModifier); }

  MailRoot FRoot;
  std::unique_ptr<ui::THtmlEditorSurface> FSurface;
};

TEST_F(PasteFilterTest, AnOfficePasteKeepsTheFallbacksOfItsDrawings) {
  // Has to exist before the paste, as it is read for the two log texts at the end.
  CapturedLog log;
  OfferHtml(Fixture("office-framed.html"));
  PressPaste();
  // The key press returns before the page has changed; the word LED from the fixture shows that
  // the paste has arrived.
  ASSERT_TRUE(WaitScript(*FSurface, "document.body.innerHTML.indexOf('LED') >= 0"));
  const QString body = BodyHtml(*FSurface);
  // This attribute sits on the fallback picture that stands in for a drawing, so it must survive
  // the filter.
  EXPECT_TRUE(body.contains("v:shapes=\"Picture_x0020_1\"")) << body.toStdString();
  EXPECT_TRUE(body.contains("<hr>"));
  EXPECT_FALSE(body.contains("clip_image001"));
  // The space matters: it matches the drawing's element "v:shape " but not the attribute
  // "v:shapes=" that was just required.
  EXPECT_FALSE(body.contains("v:shape ", Qt::CaseInsensitive));
  EXPECT_FALSE(body.contains("[if gte vml", Qt::CaseInsensitive));
  EXPECT_FALSE(body.contains("StartHTML")) << "the header is not pasted";
  EXPECT_TRUE(body.startsWith("<p id=\"p\">Hello")) << "pasted where the caret was";
  const std::string text = log.Text();
  // Both messages are expected: one for taking the HTML path, one for the filtered result.
  EXPECT_NE(text.find(ui::kLogPasteHtml), std::string::npos);
  EXPECT_NE(text.find(ui::kLogPasteFilteredHtml), std::string::npos);
}

// The first half pastes HTML that holds a drawing comment but is not from Office, so the comment
// must stay. The second half offers text alone and pastes through the context menu.
TEST_F(PasteFilterTest, OtherHtmlGoesInAsItIsAndPlainTextThroughTheDocument) {
  OfferHtml("<b id=pasted>from elsewhere</b><!--[if gte vml 1]>kept<![endif]-->");
  EXPECT_EQ(ui::TDataObject(QGuiApplication::clipboard()->mimeData()).GetData(ui::kHtmlMimeType),
            "<b id=pasted>from elsewhere</b><!--[if gte vml 1]>kept<![endif]-->");
  PressPaste();
  ASSERT_TRUE(WaitScript(*FSurface, "!!document.getElementById('pasted')"));
  EXPECT_TRUE(BodyHtml(*FSurface).contains("<!--[if gte vml 1]>kept<![endif]-->"));

  // Text alone: the menu's paste leaves it to the document.
  auto* text = new QMimeData;
  text->setText(" and plain words");
  // Replaces the earlier offer completely, so no HTML is left on the clipboard, as the two checks
  // below confirm.
  QGuiApplication::clipboard()->setMimeData(text);
  EXPECT_TRUE(ui::TDataObject::IsDataAvailable("text/plain"));
  EXPECT_FALSE(ui::TDataObject::IsDataAvailable(ui::kHtmlMimeType));
  ASSERT_TRUE(ui::DesignerShowContextMenu(FSurface.get(), QPoint(10, 10)));
  auto* menu = FSurface->findChild<QMenu*>("EditorContextMenu");
  ASSERT_TRUE(menu);
  // The entry is found by its caption, so the test does not depend on its place in the menu.
  for (QAction* action : menu->actions())
    if (action->text() == ui::kTextEditPaste) action->trigger();
  menu->close();
  EXPECT_TRUE(WaitScript(*FSurface, "document.body.textContent.indexOf('and plain words') >= 0"))
      << BodyHtml(*FSurface).toStdString();
}

// A new offer on the clipboard destroys the old data, so an object still holding it must notice.
// It then answers with nothing, neither the old "first" nor the new "second".
TEST_F(PasteFilterTest, TheDataObjectLetsGoOfAReplacedClipboard) {
  OfferHtml("<i>first</i>", "first");
  ui::TDataObject data(QGuiApplication::clipboard()->mimeData());
  EXPECT_EQ(data.GetData("text/plain"), "first");
  OfferHtml("<i>second</i>", "second");
  EXPECT_TRUE(data.GetData(ui::kHtmlMimeType).isEmpty());
  EXPECT_FALSE(data.DataSource());
}

}  // namespace
}  // namespace orvane::test
