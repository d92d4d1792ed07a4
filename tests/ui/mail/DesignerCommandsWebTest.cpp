// The designer commands on the real browser engine: setters act only on a
// difference, getters read the selection, and the editor's menu offers
// editing and nothing else.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "tests/support/mail/MailRoot.h"
#include "tests/support/ui/WebEngineApp.h"
#include "tests/ui/mail/SurfaceWaits.h"
#include "ui/UiTexts.h"
#include "ui/mail/EwbEditDesignerHelper.h"
#include "ui/web/HtmlEditorSurface.h"

namespace orvane::test {
namespace {

using ui::IHtmlEditorSurface;

// Each element carries one kind of formatting, so a case can pick text that already has a property
// or text that lacks it.
constexpr const char* kDocument =
    "<html><body><p id=plain>plain text</p><p><b id=bold>bold text</b></p>"
    "<p><font id=styled face=Arial size=5 color=#00ff00>styled text</font></p>"
    "<p><span id=marked style='background-color: rgb(255, 255, 0)'>marked text</span></p>"
    "</body></html>";

// The answer of an asynchronous getter.
template <class T>
T Got(const std::function<void(std::function<void(T)>)>& aGetter) {
  // Stays empty until the callback runs, which keeps "no answer" apart from an answer that equals
  // T(). After a timeout the test has already failed, and T() only lets it go on.
  std::optional<T> value;
  aGetter([&value](T aValue) { value = aValue; });
  EXPECT_TRUE(WaitFor([&] { return value.has_value(); }, kPageTimeOutMs));
  return value.value_or(T());
}

class DesignerCommandsTest : public WebEngineAppTest {
 protected:
  void SetUp() override {
    WebEngineAppTest::SetUp();
    FSurface = std::make_unique<ui::THtmlEditorSurface>(QUrl());
    FSurface->resize(600, 400);
    FSurface->show();
    // The page needs a window that is really on screen before it is given selections and clicks.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FSurface.get()));
    FSurface->SetDesignMode(true);
  }
  void TearDown() override {
    // The web view must be gone before the base class takes down what it runs on.
    FSurface.reset();
    WebEngineAppTest::TearDown();
  }

  // A failed ASSERT leaves only this method, not the test that called it.
  void Load() { ASSERT_TRUE(LoadAndWait(*FSurface, WriteTempFile("doc.html", kDocument))); }
  // Selects the text of the element.
  void Select(const char* aId) {
    // selectAllChildren selects the content and not the element itself, so new tags appear inside
    // it, as in <p id="plain"><b>. The closing "true" gives the script a plain value to return.
    Evaluate(*FSurface, QStringLiteral("window.getSelection().selectAllChildren("
                                       "document.getElementById('%1')); true")
                            .arg(aId));
  }
  IHtmlEditorSurface* Surface() { return FSurface.get(); }

  MailRoot FRoot;
  std::unique_ptr<ui::THtmlEditorSurface> FSurface;
};

// The browser's bold, italic and underline commands are toggles: sending "bold" for text that is
// bold already would remove it. A setter therefore has to compare the selection's state with the
// wanted one first, and the rows with an empty Expected check that nothing was sent.
TEST_F(DesignerCommandsTest, SettersChangeOnlyWhatDiffers) {
  struct {
    const char* Why;
    const char* Element;
    std::function<void(IHtmlEditorSurface*)> Set;
    // Empty: the document stays as it was.
    QString Expected;
  } const cases[] = {
      {"bold on bold text", "bold", [](auto s) { ui::DesignerSetBold(s, true); }, {}},
      {"bold on plain text", "plain", [](auto s) { ui::DesignerSetBold(s, true); },
       "<p id=\"plain\"><b>plain text</b></p>"},
      {"not bold on bold text", "bold", [](auto s) { ui::DesignerSetBold(s, false); },
       "<span id=\"bold\">bold text</span>"},
      {"not italic on plain text", "plain", [](auto s) { ui::DesignerSetItalic(s, false); }, {}},
      {"italic on plain text", "plain", [](auto s) { ui::DesignerSetItalic(s, true); },
       "<p id=\"plain\"><i>plain text</i></p>"},
      {"underline on plain text", "plain", [](auto s) { ui::DesignerSetUnderline(s, true); },
       "<p id=\"plain\"><u>plain text</u></p>"},
      {"its own font name", "styled", [](auto s) { ui::DesignerSetFontName(s, "Arial"); }, {}},
      {"another font name", "plain", [](auto s) { ui::DesignerSetFontName(s, "Courier New"); },
       "<p id=\"plain\"><font face=\"Courier New\">plain text</font></p>"},
      {"its own size", "styled", [](auto s) { ui::DesignerSetFontSize(s, 5); }, {}},
      {"another size", "plain", [](auto s) { ui::DesignerSetFontSize(s, 2); },
       "<p id=\"plain\"><font size=\"2\">plain text</font></p>"},
      {"its own colour", "styled", [](auto s) { ui::DesignerSetForeColor(s, 0x00FF00); }, {}},
      {"another colour", "plain", [](auto s) { ui::DesignerSetForeColor(s, 0x0000FF); },
       "<p id=\"plain\"><font color=\"#ff0000\">plain text</font></p>"},
      {"its own background", "marked", [](auto s) { ui::DesignerSetBackColor(s, 0x00FFFF); }, {}},
  };
  for (const auto& c : cases) {
    // Loaded anew for each case, because a setter changes the document and the next case relies on
    // the original formatting.
    Load();
    Select(c.Element);
    // Taken from the page and not from kDocument, since the browser writes the markup in its own
    // form, for example with quotes around the attributes.
    const QString before = BodyHtml(*FSurface);
    c.Set(Surface());
    const QString after = BodyHtml(*FSurface);
    if (c.Expected.isEmpty())
      EXPECT_EQ(after, before) << c.Why;
    else
      EXPECT_TRUE(after.contains(c.Expected)) << c.Why << ": " << after.toStdString();
  }
}

TEST_F(DesignerCommandsTest, GettersReadTheSelection) {
  Load();
  // The styled text has a font, a size and a colour but no background, so the background getter
  // must answer with kDesignerNoColor and not with a real colour such as white.
  Select("styled");
  EXPECT_EQ(Got<QString>([this](auto r) { ui::DesignerGetFontName(Surface(), r); }), "Arial");
  EXPECT_EQ(Got<int>([this](auto r) { ui::DesignerGetFontSize(Surface(), r); }), 5);
  EXPECT_EQ(Got<ui::TDesignerColor>([this](auto r) { ui::DesignerGetForeColor(Surface(), r); }),
            0x00FF00u);
  EXPECT_EQ(Got<ui::TDesignerColor>([this](auto r) { ui::DesignerGetBackColor(Surface(), r); }),
            ui::kDesignerNoColor);
  EXPECT_FALSE(Got<bool>([this](auto r) { ui::DesignerGetBold(Surface(), r); }));
  // The background comes back in the same byte order the setters take: yellow is 0x00FFFF.
  Select("marked");
  EXPECT_EQ(Got<ui::TDesignerColor>([this](auto r) { ui::DesignerGetBackColor(Surface(), r); }),
            0x00FFFFu);
  Select("bold");
  EXPECT_TRUE(Got<bool>([this](auto r) { ui::DesignerGetBold(Surface(), r); }));
  EXPECT_FALSE(Got<bool>([this](auto r) { ui::DesignerGetItalic(Surface(), r); }));
  EXPECT_FALSE(Got<bool>([this](auto r) { ui::DesignerGetUnderline(Surface(), r); }));
  // An optional, so that the empty answer to an unknown command can be told from no answer at all.
  // The callback has to run even then, or a caller would wait for ever.
  std::optional<QVariant> unsupported;
  ui::DesignerQueryCommandValue(Surface(), "noSuchCommand",
                                [&](const QVariant& aValue) { unsupported = aValue; });
  ASSERT_TRUE(WaitFor([&] { return unsupported.has_value(); }, kPageTimeOutMs));
  EXPECT_EQ(unsupported->toString(), "");

  // Alignment runs unqueried.
  Select("plain");
  // The command goes out without comparing the state first, so the result is read from the
  // document.
  ui::DesignerExecCommand(Surface(), "JustifyCenter", false);
  EXPECT_TRUE(BodyHtml(*FSurface).contains("text-align: center"))
      << BodyHtml(*FSurface).toStdString();
}

// Without a surface each getter still has to call back, otherwise Got would time out and fail. The
// answers are values that no real selection gives for colour and size: kDesignerNoColor and -1.
TEST_F(DesignerCommandsTest, WithoutASurfaceGettersGiveTheirDefaults) {
  EXPECT_EQ(Got<ui::TDesignerColor>([](auto r) { ui::DesignerGetForeColor(nullptr, r); }),
            ui::kDesignerNoColor);
  EXPECT_EQ(Got<ui::TDesignerColor>([](auto r) { ui::DesignerGetBackColor(nullptr, r); }),
            ui::kDesignerNoColor);
  EXPECT_EQ(Got<int>([](auto r) { ui::DesignerGetFontSize(nullptr, r); }), -1);
  EXPECT_EQ(Got<QString>([](auto r) { ui::DesignerGetFontName(nullptr, r); }), "");
  EXPECT_FALSE(Got<bool>([](auto r) { ui::DesignerGetBold(nullptr, r); }));
  // The setters and the command return nothing, so the check here is just that they accept a null
  // surface. The menu reports that it was not shown.
  ui::DesignerSetBold(nullptr, true);
  ui::DesignerSetForeColor(nullptr, 0xFF);
  ui::DesignerExecCommand(nullptr, "JustifyLeft", false);
  EXPECT_FALSE(ui::DesignerShowContextMenu(nullptr, QPoint(10, 10)));
}

TEST_F(DesignerCommandsTest, TheMenuOffersEditingOnly) {
  Load();
  // The hook is asked on a right click, and its result says whether the menu was shown.
  FSurface->SetContextMenuHook(
      [this](const QPoint& aAt) { return ui::DesignerShowContextMenu(Surface(), aAt); });
  // The menu enables Cut only for a selection, which is checked below.
  Select("plain");
  // A right click on the document asks for it.
  QTest::mouseClick(FSurface->focusProxy(), Qt::RightButton, {}, QPoint(20, 20));
  QMenu* menu = nullptr;
  ASSERT_TRUE(
      WaitFor([&] { return (menu = FSurface->findChild<QMenu*>("EditorContextMenu")) != nullptr; },
              kPageTimeOutMs));
  QStringList texts;
  for (QAction* action : menu->actions())
    if (!action->isSeparator()) texts << action->text();
  EXPECT_EQ(texts, (QStringList{ui::kTextEditUndo, ui::kTextEditRedo, ui::kTextEditCut,
                                ui::kTextEditCopy, ui::kTextEditPaste, ui::kTextEditSelectAll}));
  // The index counts the separators that texts leaves out: undo 0, redo 1, a separator 2, cut 3.
  EXPECT_TRUE(menu->actions()[3]->isEnabled()) << "cut: there is a selection";

  // Select all, then cut: the document is empty.
  menu->actions().last()->trigger();
  menu->close();
  // The closed menu is deleted through a deferred event. Delivering it now removes the menu at
  // once; otherwise the search by name below could find the old one.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_FALSE(FSurface->findChild<QMenu*>("EditorContextMenu")) << "a closed menu goes";
  // Opened by a direct call this time, as another click on the document could change the selection
  // that "select all" has made.
  ASSERT_TRUE(ui::DesignerShowContextMenu(Surface(), QPoint(20, 20)));
  menu = FSurface->findChild<QMenu*>("EditorContextMenu");
  ASSERT_TRUE(menu);
  menu->actions()[3]->trigger();
  // The cut takes effect in the page some time after the trigger returns, so the page is asked
  // until its text is empty.
  EXPECT_TRUE(WaitScript(*FSurface, "document.body.textContent === ''"));
}

}  // namespace
}  // namespace orvane::test
