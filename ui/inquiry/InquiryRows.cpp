/*
 * Builds the three row widgets of the inquiry tab: platform, buyer and inquiry. Each constructor
 * uses the style name from the header as its object name, sets a skin style and a translucent
 * background, then makes its labels through TAdapterRowWidgets::Element under fixed element names.
 * The labels start without content, so filling them and showing the hidden ones is left to whoever
 * looks them up by those names.
 */
#include "ui/inquiry/InquiryRows.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/kit/Skin.h"
#include "ui/kit/adapter/RowWidgets.h"

namespace ui {

TInquiryPlatformRow::TInquiryPlatformRow(QWidget* aParent) : QWidget(aParent) {
  setObjectName(kStyleInquiryPlatformItem);
  TSkin::SetStyleLookup(this, "InquiryPlatformRow");
  setAttribute(Qt::WA_TranslucentBackground);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(10, 4, 10, 4);
  row->setSpacing(8);
  QLabel* icon = TAdapterRowWidgets::Element(this, "Icon", "InquiryPlatformIcon");
  icon->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  row->addWidget(icon);
  QLabel* name = TAdapterRowWidgets::Element(this, "TextName", "InquiryPlatformName");
  // Hidden, the name leaves the layout and the stretch below takes the spare width, which keeps
  // the count at the right edge. Once shown, its own stretch of 1 takes that width instead.
  name->hide();
  row->addWidget(name, 1);
  row->addStretch(0);
  // The adapter's own text element: the row's text, never shown.
  TAdapterRowWidgets::Element(this, "text", "InquiryPlatformName")->hide();
  QLabel* count = TAdapterRowWidgets::Element(this, "TextCount", "InquiryPlatformCount");
  count->setAlignment(Qt::AlignCenter);
  count->setMinimumWidth(22);
  count->hide();
  row->addWidget(count, 0, Qt::AlignVCenter);
}

// The maker hands out rows without a parent, so whoever asks for one has to place it.
void TInquiryPlatformRow::Register() {
  TAdapterRowWidgets::Register(kStyleInquiryPlatformItem, [] { return new TInquiryPlatformRow(); });
}

TInquiryContactRow::TInquiryContactRow(QWidget* aParent) : QWidget(aParent) {
  setObjectName(kStyleInquiryContactItem);
  TSkin::SetStyleLookup(this, "InquiryContactRow");
  setAttribute(Qt::WA_TranslucentBackground);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(10, 6, 10, 6);
  row->setSpacing(10);
  QLabel* icon = TAdapterRowWidgets::Element(this, "icon", "InquiryContactIcon");
  icon->setFixedSize(36, 36);
  // A picture of another size is scaled to the fixed 36 by 36, without regard to its proportions.
  icon->setScaledContents(true);
  row->addWidget(icon, 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout();
  texts->setSpacing(4);
  // Equal stretches above and below keep the two lines together in the middle of the row.
  texts->addStretch(1);
  // Long addresses end in "…" within the narrow list.
  texts->addWidget(TAdapterRowWidgets::Element(this, "contactemail", "InquiryContactEmail", true));
  texts->addWidget(TAdapterRowWidgets::Element(this, "contactname", "InquiryContactName", true));
  texts->addStretch(1);
  row->addLayout(texts, 1);
  QLabel* flag = TAdapterRowWidgets::Element(this, "newflag", "InquiryContactNewFlag");
  flag->setFixedSize(8, 8);
  // While hidden, the mark takes no width, so the texts reach to the right margin.
  flag->hide();
  row->addWidget(flag, 0, Qt::AlignVCenter);
}

TInquiryRow::TInquiryRow(QWidget* aParent) : QWidget(aParent) {
  setObjectName(kStyleInquiryItem);
  TSkin::SetStyleLookup(this, "InquiryRow");
  setAttribute(Qt::WA_TranslucentBackground);
  auto* row = new QGridLayout(this);
  row->setContentsMargins(12, 8, 12, 8);
  row->setVerticalSpacing(6);
  QLabel* title = TAdapterRowWidgets::Element(this, "messagetitle", "InquiryTitle");
  title->setWordWrap(true);
  title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The title spans both columns, over the date on the left and the time on the right.
  row->addWidget(title, 0, 0, 1, 2);
  row->addWidget(TAdapterRowWidgets::Element(this, "date", "InquiryDate"), 1, 0);
  QLabel* time = TAdapterRowWidgets::Element(this, "time", "InquiryTime");
  time->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  row->addWidget(time, 1, 1);
  // Spare height goes to the title, so date and time stay at the bottom edge.
  row->setRowStretch(0, 1);
}

}  // namespace ui
