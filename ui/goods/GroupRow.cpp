/*
 * Builds the row widget of a product group and registers a factory for it, so that list adapters
 * can create such rows by style name. The constructor puts the parts side by side in one
 * horizontal layout and connects no signals; the code that fills a row works through the public
 * pointers.
 */
#include "ui/goods/GroupRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/UiTexts.h"
#include "ui/kit/Skin.h"
#include "ui/kit/adapter/RowWidgets.h"

namespace ui {

TGroupRow::TGroupRow(QWidget* aParent) : QWidget(aParent) {
  setObjectName(kStyle);
  setAttribute(Qt::WA_StyledBackground);
  TSkin::SetStyleLookup(this, kStyle);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(12, 0, 6, 0);
  layout->setSpacing(6);

  LeftIcon = new QLabel(this);
  LeftIcon->setObjectName("LeftIcon");
  LeftIcon->setFixedWidth(6);
  TSkin::SetStyleLookup(LeftIcon, "GroupMark");
  layout->addWidget(LeftIcon);

  Text = new QLabel(this);
  Text->setObjectName("text");
  // Plain text keeps a name that contains markup as it was written, where Qt's automatic detection
  // would render it.
  Text->setTextFormat(Qt::PlainText);
  TSkin::SetStyleLookup(Text, "GroupName");
  layout->addWidget(Text, 1);

  // Text and EditName both have stretch 1, and a hidden widget takes no room in a Qt layout, so
  // showing one and hiding the other swaps them in the same place.
  EditName = new QLineEdit(this);
  EditName->setObjectName("EditName");
  EditName->setPlaceholderText(QString::fromUtf8(kTextEnterGroupName));
  EditName->setMaxLength(kMaxNameLength);
  TSkin::SetStyleLookup(EditName, "GroupNameEdit");
  EditName->hide();
  layout->addWidget(EditName, 1);

  DeleteGroupLayout = new QWidget(this);
  DeleteGroupLayout->setObjectName("DeleteGroupLayout");
  auto* deleteLayout = new QHBoxLayout(DeleteGroupLayout);
  deleteLayout->setContentsMargins(0, 0, 0, 0);
  BtnDeleteGroup = new QPushButton(QStringLiteral("×"), DeleteGroupLayout);
  BtnDeleteGroup->setObjectName("BtnDeleteGroup");
  BtnDeleteGroup->setAccessibleName(QString::fromUtf8(kTextGoodsDelete));
  BtnDeleteGroup->setFixedSize(20, 20);
  // A click on the button leaves the keyboard focus where it is, for example in a name that is
  // being typed.
  BtnDeleteGroup->setFocusPolicy(Qt::NoFocus);
  TSkin::SetStyleLookup(BtnDeleteGroup, "GroupDelete");
  deleteLayout->addWidget(BtnDeleteGroup);
  DeleteGroupLayout->hide();
  layout->addWidget(DeleteGroupLayout);
}

void TGroupRow::Register() {
  // Rows leave the factory without a parent, so whoever calls it has to give them one or delete
  // them.
  TAdapterRowWidgets::Register(QString::fromLatin1(kStyle),
                               [] { return static_cast<QWidget*>(new TGroupRow()); });
}

}  // namespace ui
