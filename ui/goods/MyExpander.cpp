/*
 * Shows a header button with an optional content widget below it and switches the widget's fixed
 * height between collapsed and expanded. SetExpanded changes the state, the content's visibility,
 * the height and the notification in that order, so OnExpandedChanged finds the new layout in
 * place.
 */
#include "ui/goods/MyExpander.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "ui/UiTexts.h"
#include "ui/kit/Skin.h"

namespace ui {

TMyExpander::TMyExpander(QWidget* aParent) : QWidget(aParent) {
  setAttribute(Qt::WA_StyledBackground);
  FBody = new QVBoxLayout(this);
  FBody->setContentsMargins(0, 0, 0, 0);
  FBody->setSpacing(0);

  Layout1 = new QPushButton(this);
  Layout1->setObjectName("layout1");
  Layout1->setFixedHeight(kHeaderHeight);
  Layout1->setCheckable(false);
  TSkin::SetStyleLookup(Layout1, "GroupExpanderHeader");
  auto* header = new QHBoxLayout(Layout1);
  header->setContentsMargins(12, 0, 8, 0);
  header->setSpacing(6);
  Image = new QLabel(Layout1);
  Image->setObjectName("image");
  // The labels lie on top of the header button, so they let the mouse through; otherwise a click
  // on picture or name would not reach Layout1.
  Image->setAttribute(Qt::WA_TransparentForMouseEvents);
  header->addWidget(Image);
  Text = new QLabel(Layout1);
  Text->setObjectName("text");
  Text->setTextFormat(Qt::PlainText);
  Text->setAttribute(Qt::WA_TransparentForMouseEvents);
  TSkin::SetStyleLookup(Text, "GroupExpanderText");
  header->addWidget(Text, 1);
  BtnGroupAdd = new QPushButton(QStringLiteral("+"), Layout1);
  BtnGroupAdd->setObjectName("BtnGroupAdd");
  BtnGroupAdd->setAccessibleName(QString::fromUtf8(kTextEnterGroupName));
  BtnGroupAdd->setFixedSize(24, 24);
  TSkin::SetStyleLookup(BtnGroupAdd, "GroupAdd");
  BtnGroupAdd->hide();
  header->addWidget(BtnGroupAdd);
  FBody->addWidget(Layout1);
  FBody->setAlignment(Layout1, Qt::AlignTop);

  connect(Layout1, &QPushButton::clicked, this, [this] {
    if (OnClick) OnClick(this);
  });
  ApplyHeight();
}

void TMyExpander::SetExpanded(bool aValue, bool aNotify) {
  // Setting the state it already has does nothing and does not notify, so a handler that sets the
  // same value again cannot loop.
  if (FExpanded == aValue) return;
  FExpanded = aValue;
  if (FContent) FContent->setVisible(aValue);
  ApplyHeight();
  if (aNotify && OnExpandedChanged) OnExpandedChanged(this);
}

// setFixedHeight in the constructor also set the minimum height, so this gives kHeaderHeight, 44.
int TMyExpander::CollapsedHeight() const { return Layout1->minimumHeight(); }

void TMyExpander::SetExpandedHeight(int aValue) {
  FExpandedHeight = aValue;
  ApplyHeight();
}

void TMyExpander::SetContent(QWidget* aContent) {
  if (FContent == aContent) return;
  FContent = aContent;
  if (!aContent) return;
  FBody->addWidget(aContent, 1);
  // Content that is put in while collapsed starts hidden, and SetExpanded shows it later.
  aContent->setVisible(FExpanded);
}

void TMyExpander::ApplyHeight() {
  // The header stays fully visible whatever height was set: 80 gives 80 when expanded, 30 gives
  // 44.
  setFixedHeight(FExpanded ? std::max(FExpandedHeight, kHeaderHeight) : kHeaderHeight);
}

}  // namespace ui
