// The recipient box as a user types into it: chips made by keys, picked
// suggestions, removal by Backspace and Delete, and what leaving the edit
// does.

#include "ui/mail/AddressEditScrollBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/ui/QtAppFixture.h"
#include "ui/mail/FlowLayout.h"

namespace orvane::test {
namespace {

using ui::TAddressEditScrollBox;
using Addresses = std::vector<std::string>;

// The cases of the key table drive the fixture: its parts are public.
class AddressEditScrollBoxTest : public QtAppTest {
 public:
  // Builds the parts by hand, since the box is handed its scroll area, layout, edit and chip
  // template. FOther exists so that a test can move the focus out of the edit.
  void SetUp() override {
    QtAppTest::SetUp();
    FWindow = std::make_unique<QWidget>();
    FWindow->resize(420, 200);
    auto* column = new QVBoxLayout(FWindow.get());
    FScroll = new QScrollArea(FWindow.get());
    FScroll->setWidgetResizable(true);
    FScroll->setFixedHeight(80);
    auto* content = new QWidget;
    FFlow = new ui::TFlowLayout(content);
    FFlow->setContentsMargins(2, 2, 2, 2);
    FEdit = new QLineEdit(content);
    // The edit is in the layout from the start and stays its last item; chips go in before it,
    // which Chips() checks.
    FFlow->addWidget(FEdit);
    FScroll->setWidget(content);
    FTemplate = new QLabel(FWindow.get());
    // The template is never shown. Its height of 24 turns up again as the height of a chip and in
    // MaxHeight.
    FTemplate->setFixedHeight(24);
    FTemplate->hide();
    FOther = new QPushButton("other", FWindow.get());
    column->addWidget(FScroll);
    column->addWidget(FOther);
    FBox = new TAddressEditScrollBox(FScroll, FFlow, FEdit, FTemplate);
    auto contacts = vostra::MakeRef<inquiry::TRcMailContactList>();
    // The third contact has no name. Typing "An" therefore suggests two entries, Anna Schmidt and
    // Anton, though its address starts with the same letters.
    for (auto [name, mail] : {std::pair{"Anna Schmidt", "anna.schmidt@example.de"},
                              {"Anton", "anton@example.com"},
                              {"", "annika@example.se"}})
      contacts->Add(inquiry::TRcMailContact::Create(name, mail).get());
    FBox->SetMailContactList(contacts);
    FWindow->show();
    // Qt reports focus only in an active window, and the box reacts to the edit losing it, so
    // activation has to be complete before setFocus.
    QApplication::setActiveWindow(FWindow.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(FWindow.get()));
    FEdit->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return FEdit->hasFocus(); }));
  }
  void TearDown() override {
    // Widgets have to be destroyed while the application object exists, so the window goes before
    // the base class tears down.
    FWindow.reset();
    QtAppTest::TearDown();
  }

  // The chips' texts, after checking that the edit is last and that the
  // chips follow the addresses.
  Addresses Chips() {
    Addresses chips;
    // The layout counts the edit as well, so there is one item more than there are chips. With no
    // chips, index 0 is the edit.
    const int children = FFlow->count();
    EXPECT_EQ(FBox->GetItemByIndex(children - 1), FEdit) << "the edit is last";
    EXPECT_EQ(children - 1, FBox->GetItemCount());
    for (int i = 0; i + 1 < children; ++i) {
      auto* chip = qobject_cast<QLabel*>(FBox->GetItemByIndex(i));
      EXPECT_TRUE(chip);
      // ASSERT cannot be used in a function that returns a value, so a wrong widget is reported
      // above and then skipped before it is dereferenced.
      if (!chip) continue;
      EXPECT_EQ(chip->text().toStdString(), FBox->EMailAddressList()[i].Address);
      chips.push_back(chip->text().toStdString());
    }
    return chips;
  }
  // Prepares chips without the keyboard, so that a case's starting state does not depend on the
  // keys it is about to test.
  void Add(const char* aAddress) {
    FBox->InsertMailAddress({"", aAddress});
    FBox->RefreshView();
  }
  void Type(const QString& aText) { QTest::keyClicks(FEdit, aText); }
  void Key(Qt::Key aKey) { QTest::keyClick(FEdit, aKey); }

  std::unique_ptr<QWidget> FWindow;
  QScrollArea* FScroll = nullptr;
  ui::TFlowLayout* FFlow = nullptr;
  QLineEdit* FEdit = nullptr;
  QLabel* FTemplate = nullptr;
  QPushButton* FOther = nullptr;
  TAddressEditScrollBox* FBox = nullptr;
};

TEST_F(AddressEditScrollBoxTest, KeysMakeAndRemoveChips) {
  struct {
    const char* Why;
    Addresses Before;
    // Takes the fixture as an argument because the table is built once and the steps reach its
    // parts through the parameter.
    std::function<void(AddressEditScrollBoxTest&)> Keys;
    Addresses After;
  } const cases[] = {
      {"Return adds the typed text",
       {},
       [](auto& t) {
         t.Type("buyer@example.com");
         t.Key(Qt::Key_Return);
       },
       {"buyer@example.com"}},
      {"a name with an address adds the address",
       {"a@x.com"},
       [](auto& t) {
         // The text is set in one go: typed by keys, the blank after "Bob" would already make a
         // chip of the name.
         t.FEdit->setText("Bob <bob@example.com>");
         t.Key(Qt::Key_Return);
       },
       {"a@x.com", "bob@example.com"}},
      {"Return with the popup adds the selected suggestion",
       {},
       [](auto& t) {
         t.Type("Anna");
         EXPECT_TRUE(t.FBox->Popup()->isVisible());
         // The popup opens with its first row selected, so Return takes Anna Schmidt's address and
         // not the typed "Anna".
         t.Key(Qt::Key_Return);
         EXPECT_FALSE(t.FBox->Popup()->isVisible());
       },
       {"anna.schmidt@example.de"}},
      {"Down and Up wrap in the popup",
       {},
       [](auto& t) {
         t.Type("An");
         EXPECT_EQ(t.FBox->PopupList()->count(), 2);
         // With two rows and row 0 selected, Down goes to 1 and the next Down back to 0; Up then
         // wraps to 1, which is Anton. Enter is the keypad's key and acts like Return.
         t.Key(Qt::Key_Down);
         t.Key(Qt::Key_Down);
         EXPECT_EQ(t.FBox->PopupList()->currentRow(), 0);
         t.Key(Qt::Key_Up);
         EXPECT_EQ(t.FBox->PopupList()->currentRow(), 1);
         t.Key(Qt::Key_Enter);
       },
       {"anton@example.com"}},
      {"a typed blank adds the text",
       {},
       [](auto& t) { t.Type("Carl c@example.com "); },
       {"Carl", "c@example.com"}},
      {"Escape adds the text and closes the popup",
       {},
       [](auto& t) {
         t.Type("Ant");
         // Escape declines the suggestion but not the text: "Ant" becomes the chip although Anton
         // was on offer.
         t.Key(Qt::Key_Escape);
         EXPECT_FALSE(t.FBox->Popup()->isVisible());
       },
       {"Ant"}},
      {"Backspace in the empty edit removes the last chip",
       {"a@x.com", "b@x.com"},
       [](auto& t) { t.Key(Qt::Key_Backspace); },
       {"a@x.com"}},
      {"erasing the last typed letter keeps the chips",
       {"a@x.com"},
       [](auto& t) {
         t.Type("z");
         // This key empties the edit and must stop there. Whether a chip is removed depends on the
         // edit being empty before the key, not after it.
         t.Key(Qt::Key_Backspace);
       },
       {"a@x.com"}},
      {"Return with blanks adds nothing",
       {"a@x.com"},
       [](auto& t) {
         t.Type("   ");
         t.Key(Qt::Key_Return);
       },
       {"a@x.com"}},
  };
  for (const auto& c : cases) {
    // The cases share one box, so the chips of the previous case are cleared first.
    FBox->DeleteAllMailItem();
    for (const std::string& address : c.Before) Add(address.c_str());
    FEdit->setFocus();
    c.Keys(*this);
    EXPECT_EQ(Chips(), c.After) << c.Why;
    // Trimmed, because a case that ends in blanks may leave them in the edit.
    EXPECT_TRUE(FEdit->text().trimmed().isEmpty()) << c.Why;
  }
  // A suggestion keeps its display name.
  FBox->DeleteAllMailItem();
  Type("Anna");
  Key(Qt::Key_Return);
  ASSERT_EQ(FBox->EMailAddressList().size(), 1u);
  EXPECT_EQ(FBox->EMailAddressList()[0].Name, "Anna Schmidt");
}

TEST_F(AddressEditScrollBoxTest, DeleteOnAChipRemovesItAndFocusesTheEdit) {
  for (const char* address : {"a@x.com", "b@x.com", "c@x.com"}) Add(address);
  QWidget* middle = FBox->GetItemByIndex(1);
  middle->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return middle->hasFocus(); }));
  // The key removes the chip that receives it, so middle must not be used from here on.
  QTest::keyClick(middle, Qt::Key_Delete);
  EXPECT_EQ(Chips(), (Addresses{"a@x.com", "c@x.com"}));
  EXPECT_TRUE(FEdit->hasFocus());
  // Chips take the focus by Tab.
  EXPECT_EQ(FBox->GetItemByIndex(0)->focusPolicy(), Qt::StrongFocus);

  // Controls that are no chips are left alone.
  FBox->DeleteMailItem(FOther);
  FBox->DeleteMailItem(FEdit);
  FBox->DeleteMailItem(nullptr);
  EXPECT_EQ(FBox->GetItemIndexByControl(FOther), -1);
  // The edit counts as an item, at index 2 behind the two chips, yet DeleteMailItem does not treat
  // it as one to delete.
  EXPECT_EQ(FBox->GetItemIndexByControl(FEdit), 2);
  EXPECT_EQ(Chips(), (Addresses{"a@x.com", "c@x.com"}));
  FBox->DeleteAllMailItem();
  EXPECT_EQ(Chips(), Addresses{});
}

TEST_F(AddressEditScrollBoxTest, LeavingTheEditAddsWhatWasTyped) {
  Type("   ");
  FOther->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([this] { return !FEdit->hasFocus(); }));
  EXPECT_EQ(Chips(), Addresses{}) << "blanks add nothing";
  FEdit->setFocus();
  Type("Anna");
  // The popup has to be open here, or the checks below would not show that leaving ignores its
  // selection.
  ASSERT_TRUE(FBox->Popup()->isVisible());
  FOther->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([this] { return !FEdit->hasFocus(); }));
  EXPECT_FALSE(FBox->Popup()->isVisible());
  EXPECT_EQ(Chips(), Addresses{"Anna"}) << "the typed text, not the suggestion";
}

TEST_F(AddressEditScrollBoxTest, ThePopupSitsBelowTheBoxAndTheBoxScrollsToItsEnd) {
  Type("An");
  const QFrame* popup = FBox->Popup();
  ASSERT_TRUE(popup->isVisible());
  EXPECT_EQ(popup->height(), 76);
  // Wide enough to read the entries, as far as the box reaches.
  const QListWidget* list = FBox->PopupList();
  EXPECT_GE(popup->width(), 200);
  EXPECT_GT(popup->width(), list->fontMetrics().horizontalAdvance(list->item(0)->text()));
  EXPECT_LE(popup->width(), FScroll->width());
  EXPECT_EQ(list->verticalScrollBar()->maximum(), 0) << "two rows need no scrolling";
  // The popup is placed in screen coordinates, while the scroll area's position is relative to its
  // parent; hence the mapping through the parent. Its top meets the scroll area's lower edge.
  const QPoint below =
      FScroll->parentWidget()->mapToGlobal(QPoint(0, FScroll->y() + FScroll->height() - 2 + 2));
  EXPECT_EQ(popup->y(), below.y());
  // Sideways the popup starts where the edit does: the scroll area's left edge plus the edit's own
  // offset.
  EXPECT_EQ(popup->x(),
            FScroll->parentWidget()->mapToGlobal(QPoint(FScroll->x(), 0)).x() + FEdit->x());

  // Chips beyond three lines scroll; the view ends at the edit.
  FEdit->clear();
  for (int i = 0; i < 12; ++i) Add(("recipient" + std::to_string(i) + "@example.com").c_str());
  EXPECT_GT(FScroll->verticalScrollBar()->maximum(), 0);
  EXPECT_EQ(FScroll->verticalScrollBar()->value(), FScroll->verticalScrollBar()->maximum());
  // Three lines of the template's 24 make 72, the space between them adds 8 and the layout's top
  // and bottom margins of 2 add 4: 84, plus the scroll area's own margins.
  EXPECT_EQ(FBox->MaxHeight(), 24 * 3 + 2 * 4 + 2 + 2 + FScroll->contentsMargins().top() +
                                   FScroll->contentsMargins().bottom());
  EXPECT_EQ(FBox->MaxLineCount(), 3);
  const QLabel* chip = qobject_cast<QLabel*>(FBox->GetItemByIndex(0));
  EXPECT_EQ(chip->width(), chip->fontMetrics().horizontalAdvance(chip->text()) + 20);
  EXPECT_EQ(chip->height(), 24);
}

}  // namespace
}  // namespace orvane::test
