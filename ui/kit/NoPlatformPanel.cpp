/*
 * Lays out a centred notice once, in the constructor, from the strings of the setup. The button
 * row starts empty, and each AddButton call then puts one more button into it. The row layout is
 * kept in FButtons for those later calls.
 */
#include "ui/kit/NoPlatformPanel.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "ui/UiTexts.h"
#include "ui/kit/Skin.h"

namespace ui {

namespace {

constexpr int kMargin = 32;
constexpr int kButtonWidth = 150;
constexpr int kButtonHeight = 40;

}  // namespace

TNoPlatformPanel::TNoPlatformPanel(QWidget* aParent, const TSetup& aSetup) : QWidget(aParent) {
  setObjectName(aSetup.ObjectName);
  TSkin::SetStyleLookup(this, "NoPlatform");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
  layout->setSpacing(18);
  // Spare height is shared 1 to 2 with the last stretch: of 300 spare pixels, 100 go above the
  // title and 200 below the buttons.
  layout->addStretch(1);
  QLabel* title = TSkin::StyledLabel(this, aSetup.Title, "NoPlatformTitle", aSetup.TitleName);
  title->setAlignment(Qt::AlignCenter);
  layout->addWidget(title);

  // The link closes the hint's sentence, so the two stand together.
  auto* hint = new QHBoxLayout();
  hint->setSpacing(0);
  hint->addStretch(1);
  hint->addWidget(TSkin::StyledLabel(this, aSetup.Hint, "NoPlatformHint", aSetup.HintName));
  FLink = TSkin::LinkButton(this, aSetup.LinkName, kTextCustomerService, "StoreLink");
  hint->addWidget(FLink);
  hint->addStretch(1);
  layout->addLayout(hint);

  FButtons = new QHBoxLayout();
  FButtons->setSpacing(16);
  FButtons->addStretch(1);
  FButtons->addStretch(1);
  layout->addLayout(FButtons);
  layout->addStretch(2);
}

// The first button finds two stretches and goes to index 1, the next finds three items and goes to
// index 2, so buttons keep the order of the calls.
QPushButton* TNoPlatformPanel::AddButton(const char* aObjectName, const char* aText,
                                         const char* aStyleName) {
  QPushButton* button = TSkin::StyledButton(this, aObjectName, aText, aStyleName);
  button->setMinimumSize(kButtonWidth, kButtonHeight);
  // Before the closing stretch, so that the row stays centred.
  FButtons->insertWidget(FButtons->count() - 1, button);
  return button;
}

}  // namespace ui
