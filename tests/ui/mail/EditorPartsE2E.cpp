// The real program on a real X server, logged in on its home tab, with the
// editor parts in a plain window: a mail loaded into the editor surface, bold and a colour set, an
// Office paste, two customers picked and a third address typed; screenshots
// of the picker and of the result.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWindow>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "inquiry/mail/TempFileManager.h"
#include "tests/support/ui/DemoLogin.h"
#include "tests/support/ui/PageScripts.h"
#include "tests/support/ui/ProgramSandbox.h"
#include "tests/support/ui/RunOrvane.h"
#include "ui/FormMain.h"
#include "ui/UiTexts.h"
#include "ui/kit/Skin.h"
#include "ui/kit/UiSettings.h"
#include "ui/kit/WebModule.h"
#include "ui/mail/AddressEditScrollBox.h"
#include "ui/mail/ClipbrdOnPaste.h"
#include "ui/mail/EwbEditDesignerHelper.h"
#include "ui/mail/FlowLayout.h"
#include "ui/mail/FrmPopupContacts.h"
#include "ui/mail/HtmlEditorSurface.h"

namespace orvane::test {
namespace {

// A window with the parts as an editor puts them together.
class PartsWindow : public QWidget, public ui::IMailItemReceiver {
 public:
  // Builds the recipients row above the editor surface and joins the two to the picker. Surface
  // stays null when no web module is found. The window is complete without it, and the test checks
  // the pointer before its first use.
  PartsWindow() {
    setObjectName("PartsWindow");
    setWindowTitle("Editor parts");
    resize(760, 560);
    auto* column = new QVBoxLayout(this);
    auto* recipients = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("收件人："), this);
    Scroll = new QScrollArea(this);
    // The content follows the width of the viewport, which gives the flow layout an edge to wrap
    // at. With the height fixed at 62, further lines scroll instead of pushing the editor down.
    Scroll->setWidgetResizable(true);
    Scroll->setFixedHeight(62);
    auto* content = new QWidget;
    Flow = new ui::TFlowLayout(content);
    Flow->setContentsMargins(3, 3, 3, 3);
    Edit = new QLineEdit(content);
    Edit->setObjectName("FEdit");
    Edit->setFrame(false);
    Flow->addWidget(Edit);
    Scroll->setWidget(content);
    // Belongs to no layout and is hidden explicitly, so showing the window does not show it. It
    // only goes to the address box below as its pattern.
    Template = new QLabel(this);
    Template->setFixedHeight(24);
    Template->setAlignment(Qt::AlignCenter);
    ui::TSkin::SetStyleLookup(Template, "AddressItem");
    Template->hide();
    AddContact = new QPushButton(QStringLiteral("+"), this);
    AddContact->setObjectName("btnAddContact");
    AddContact->setAccessibleName(QStringLiteral("添加联系人"));
    AddContact->setFixedSize(28, 28);
    // The button at the left, so that the picker below it stays inside
    // the window (and its screenshots).
    recipients->addWidget(label, 0, Qt::AlignTop);
    recipients->addWidget(AddContact, 0, Qt::AlignTop);
    recipients->addWidget(Scroll, 1);
    column->addLayout(recipients);
    // As the program makes it: through the web module beside the program.
    if (ui::IWebModule* web = ui::TWebModule::Instance()) {
      Surface = web->CreateHtmlEditorSurface(
          QUrl(QString::fromStdString(ui::TUiSettings::Load().AttachIconUrl())), this);
      column->addWidget(Surface->Widget(), 1);
      Surface->SetDesignMode(true);
      // Both hooks capture the window and read Surface when they run, so they hold only as long as
      // the window does.
      Surface->SetPasteHook([this] { return ui::PasteFromClipboard(Surface); });
      Surface->SetContextMenuHook(
          [this](const QPoint& aAt) { return ui::DesignerShowContextMenu(Surface, aAt); });
    }
    Box = new ui::TAddressEditScrollBox(Scroll, Flow, Edit, Template);
    // The point is the button's lower left corner in screen coordinates, (0, 28) from its top, so
    // the picker opens right below it. The window passes itself as owner and thereby receives the
    // picks.
    connect(AddContact, &QPushButton::clicked, this, [this] {
      ui::TfrmPopupContacts::ShowCustomer(
          this, AddContact->mapToGlobal(QPointF(0, AddContact->height())));
    });
  }

  // Reached when a customer is picked: the address goes into the box first, then the view is
  // refreshed to show it.
  void Ui_AppendMailItem(const inquiry::TMailAddress& aMailItem) override {
    Box->InsertMailAddress(aMailItem);
    Box->RefreshView();
  }

  QScrollArea* Scroll;
  ui::TFlowLayout* Flow;
  QLineEdit* Edit;
  QLabel* Template;
  QPushButton* AddContact;
  ui::IHtmlEditorSurface* Surface = nullptr;
  ui::TAddressEditScrollBox* Box;
};

// Reads in binary, so line ends arrive as they are in the file. A file that does not open gives an
// empty string, not an error.
std::string Fixture(const char* aName) {
  std::ifstream in(std::string(ORVANE_HTML_DATA_DIR) + "/" + aName, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each comparison adds 0 or 1, and the path must match exactly: "/a", "/b", "/a" count 2 for "/a".
std::size_t RequestsFor(standin::TStandin& aStandin, const std::string& aPath) {
  std::size_t count = 0;
  for (const auto& request : aStandin.Requests()) count += request.Path == aPath;
  return count;
}

TEST(EditorPartsE2E, AMailIsFormattedPastedIntoAndAddressed) {
  // Both conditions must hold. An unset QT_QPA_PLATFORM skips too, even where Qt would choose xcb
  // by itself.
  if (qgetenv("QT_QPA_PLATFORM") != "xcb" || !std::getenv("DISPLAY"))
    GTEST_SKIP() << "needs an X server";
  ProgramSandbox sandbox;
  standin::TStandin& standin = sandbox.Standin().Server();

  const int code = RunOrvane([&](UiDriver& aUi) {
    // Logged in on the home tab.
    ui::TfrmMain* main = StartAsDemo(aUi);
    // A failed ASSERT leaves only this lambda, so the steps after it, Quit included, are skipped.
    ASSERT_TRUE(main);

    // Created on the main thread, as widgets must be. It has no parent, so the test deletes it
    // itself before quitting.
    PartsWindow* window = aUi.OnMain([] {
      auto* made = new PartsWindow;
      made->show();
      made->activateWindow();
      return made;
    });
    ASSERT_TRUE(window->Surface) << "the web module beside the program was not loaded";

    // A mail with a picture of the icon folder and one of a buyer's server.
    const std::filesystem::path mail = inquiry::TempFileManager()->TempFolder() / "mail.html";
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // surface reads the file. The file lies in the temporary folder because the surface loads no
    // mail from outside it.
    std::ofstream(mail, std::ios::binary)
        << "<html><body><p id=greeting>Dear Maria, thank you for your inquiry.</p>"
           "<p>Our quote: <img src='" +
               standin.AttachIconUrl() +
               "pdf.png'> quote.pdf</p>"
               "<p><img src='" +
               standin.RootUrl() +
               "remote/banner.png'></p>"
               "<p id=end>Best regards</p></body></html>";
    // Empty means still loading, false means failed, true means loaded. It is shared because the
    // hook keeps its copy even if a failed check ends the lambda early.
    auto loaded = std::make_shared<std::optional<bool>>();
    aUi.OnMain([&] {
      // Set before the load starts, so its end cannot be missed.
      window->Surface->SetLoadedHook([loaded](bool aOk) { *loaded = aOk; });
      window->Surface->LoadFile(mail);
    });
    ASSERT_TRUE(aUi.WaitUntil([&] { return loaded->has_value(); }));
    ASSERT_TRUE(**loaded);

    // Bold and red on the greeting.
    EXPECT_TRUE(aUi.Evaluate(SurfaceScript(window->Surface,
                                           "window.getSelection().selectAllChildren("
                                           "document.getElementById('greeting')); true"))
                    .toBool());
    aUi.OnMain([&] {
      ui::DesignerSetBold(window->Surface, true);
      // The lowest byte is red: 0x0000FF has red 255, green 0 and blue 0, and appears in the HTML
      // as #ff0000.
      ui::DesignerSetForeColor(window->Surface, 0x0000FF);
    });
    // An Office paste at the end.
    EXPECT_TRUE(
        aUi.Evaluate(SurfaceScript(window->Surface,
                                   "var r = document.createRange();"
                                   " r.selectNodeContents(document.getElementById('end'));"
                                   " r.collapse(false); window.getSelection().removeAllRanges();"
                                   " window.getSelection().addRange(r); true"))
            .toBool());
    aUi.OnMain([&] {
      // Carries HTML and plain text, as an office program offers them. The clipboard takes
      // ownership, so nothing deletes it here.
      auto* data = new QMimeData;
      data->setHtml(QString::fromStdString(Fixture("office-framed.html")));
      data->setText("office");
      QGuiApplication::clipboard()->setMimeData(data);
    });
    // The focus proxy is the inner widget that takes keys for the surface.
    aUi.Key(window->Surface->Widget()->focusProxy(), Qt::Key_V, Qt::ControlModifier);
    // The mail has no "LED" of its own, so finding it shows that the pasted text arrived.
    ASSERT_TRUE(aUi.WaitScript(
        SurfaceScript(window->Surface, "document.body.innerHTML.indexOf('LED') >= 0")));

    // Two customers from the picker.
    aUi.Click(window->AddContact);
    ui::TfrmPopupContacts* picker = nullptr;
    // The picker shows before its list is loaded, so visibility alone is not enough: the 12 rows
    // must be there before one can be clicked.
    ASSERT_TRUE(aUi.WaitUntil([&] {
      picker = window->findChild<ui::TfrmPopupContacts*>("frmPopupContacts");
      return picker && picker->isVisible() && picker->lbContacts->count() == 12;
    }));
    aUi.Screenshot(window, "editor_parts_picker");
    for (const char* name : {"Anna Schmidt", "John Miller"}) {
      const QPoint at = aUi.OnMain([&] {
        QListWidgetItem* item = picker->lbContacts->findItems(name, Qt::MatchExactly).value(0);
        return item ? picker->lbContacts->visualItemRect(item).center() : QPoint();
      });
      // visualItemRect counts from the viewport, so the click goes to the viewport and not to the
      // list around it.
      aUi.DoubleClick(picker->lbContacts->viewport(), at);
    }
    ASSERT_TRUE(aUi.WaitUntil([&] { return window->Box->GetItemCount() == 2; }));

    // A third address typed, offered from the editor's contacts on the way;
    // the picker hides when the window takes over.
    aUi.OnMain([&] {
      auto contacts = vostra::MakeRef<inquiry::TRcMailContactList>();
      for (auto [name, address] : {std::pair{"Maria Lopez", "maria.lopez@example.es"},
                                   {"Marco Rossi", "marco.rossi@example.it"}})
        contacts->Add(inquiry::TRcMailContact::Create(name, address).get());
      window->Box->SetMailContactList(contacts);
      window->activateWindow();
    });
    aUi.Type(window->Edit, "mar");
    // "mar" fits both Maria and Marco, so there is something to suggest.
    ASSERT_TRUE(aUi.WaitUntil([&] { return window->Box->Popup()->isVisible(); }));
    aUi.Screenshot(window, "editor_parts_suggestions");
    aUi.Type(window->Edit, "ia.lopez@example.es");
    aUi.Key(window->Edit, Qt::Key_Return);
    ASSERT_TRUE(aUi.WaitUntil([&] { return window->Box->GetItemCount() == 3; }));
    EXPECT_TRUE(aUi.WaitUntil([&] { return !picker->isVisible(); }));
    aUi.Screenshot(window, "editor_parts_done");

    // The order is that of entry. Only an address was typed for the third, yet its name is there:
    // it comes from the contact list given to the box.
    const auto addresses = aUi.OnMain([&] { return window->Box->EMailAddressList(); });
    EXPECT_EQ(addresses, (inquiry::TMailAddressList{{"Anna Schmidt", "anna.schmidt@example.de"},
                                                    {"John Miller", "john.miller@example.com"},
                                                    {"Maria Lopez", "maria.lopez@example.es"}}));
    // The HTML arrives through a callback, so an empty string stands for no answer yet.
    auto html = std::make_shared<QString>();
    aUi.OnMain([&] { window->Surface->ToHtml([html](const QString& aHtml) { *html = aHtml; }); });
    ASSERT_TRUE(aUi.WaitUntil([&] { return !html->isEmpty(); }));
    // Bold and colour may nest either way round: with the font tag outside, the text follows <b>
    // directly, otherwise the font tag stands between. The colour is checked separately below.
    EXPECT_TRUE(html->contains("<b>Dear Maria, thank you for your inquiry.</b>") ||
                html->contains("<b><font color=\"#ff0000\">Dear Maria"))
        << html->toStdString();
    EXPECT_TRUE(html->contains("#ff0000"));
    // The pasted picture keeps its shape attribute, while the conditional VML block and the clip
    // file's name are gone.
    EXPECT_TRUE(html->contains("v:shapes=\"Picture_x0020_1\""));
    EXPECT_FALSE(html->contains("[if gte vml", Qt::CaseInsensitive));
    EXPECT_FALSE(html->contains("clip_image001"));
    EXPECT_EQ(RequestsFor(standin, "/attachicon/pdf.png"), 1u);
    EXPECT_EQ(RequestsFor(standin, "/remote/banner.png"), 0u);

    // Deleted on the main thread and before Quit, while the application still runs; the picker
    // goes with it as a descendant.
    aUi.OnMain([&] { delete window; });
    Quit(aUi, main);
  });
  EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace orvane::test
