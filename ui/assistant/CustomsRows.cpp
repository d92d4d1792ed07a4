/*
 * Supplies the rows of the two customs lists and the refresh that fills them. One row style serves
 * both lists: MakeCustomsRow lays out three named labels, DescribeItem asks the adapter for that
 * style, and UpdateItem finds the labels by name and writes one object's data into them.
 * TCustomsRefresh then has the worker fill the list, unless a newer version or a cleared owner has
 * overtaken it.
 */
#include "ui/assistant/CustomsRows.h"

#include <QHBoxLayout>
#include <QLabel>

#include <stdexcept>

#include "biz/assistant/CustomsCodeInfo.h"
#include "biz/assistant/CustomsProductClassInfo.h"
#include "ui/UiTexts.h"
#include "ui/kit/Skin.h"
#include "ui/kit/adapter/RowWidgets.h"

namespace ui {

using vostra::IArcObject;
using vostra::Ref;

namespace {

QString Q(const std::string& aText) { return QString::fromStdString(aText); }

QWidget* MakeCustomsRow() {
  auto* row = new QWidget();
  row->setObjectName(kStyleCustomsItem);
  TSkin::SetStyleLookup(row, "CustomsRow");
  row->setAttribute(Qt::WA_TranslucentBackground);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(10, 0, 10, 0);
  line->setSpacing(12);
  QLabel* code = TAdapterRowWidgets::Element(row, "CountryCode", "CustomsRowText");
  code->setFixedWidth(110);
  line->addWidget(code);
  QLabel* name = TAdapterRowWidgets::Element(row, "CountryName", "CustomsRowText");
  // A minimum of 1 lets the label become narrower than its text, so a long description is cut at
  // the row's end instead of widening the row.
  name->setMinimumWidth(1);
  name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  line->addWidget(name, 1);
  QLabel* value = TAdapterRowWidgets::Element(row, "value", "CustomsRowValue");
  value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  value->setFixedWidth(150);
  line->addWidget(value);
  return row;
}

QLabel* Text(QWidget* aRow, const char* aName) {
  return aRow ? aRow->findChild<QLabel*>(QString::fromLatin1(aName)) : nullptr;
}

}  // namespace

void RegisterCustomsRow() { TAdapterRowWidgets::Register(kStyleCustomsItem, MakeCustomsRow); }

bool TCustomsDelegate::DescribeItem(const Ref<IArcObject>&, TAdapterItemClass& aItemClass,
                                    int& aItemHeight, QString& aItemStyleName,
                                    TAdapterItemType& aItemType) {
  aItemClass = TAdapterItemClass();
  aItemType = aitCustomStyle;
  aItemStyleName = QString::fromLatin1(kStyleCustomsItem);
  aItemHeight = kRowHeight;
  return true;
}

bool TCustomsDelegate::UpdateItem(const Ref<IArcObject>& aObject, const Ref<IAdapterItem>& aItem) {
  // The result is true even where nothing is written: after ClearOwner, for a row without the
  // three labels, or for an object of the other list's type.
  if (!FOwner || !aItem) return true;
  QWidget* row = aItem->GetItem();
  QLabel* code = Text(row, "CountryCode");
  QLabel* name = Text(row, "CountryName");
  QLabel* value = Text(row, "value");
  if (!code || !name || !value) return true;
  if (FHSType == tstProduct) {
    auto found = vostra::RefCast<biz::ICustomsProductClassInfo>(aObject);
    if (!found) return true;
    const biz::TCustomsProductClassInfo& info = *found->OCustomsProductClassInfo();
    code->setText(Q(info.Code));
    // A long description ends where the row ends, cut at a character.
    name->setText(Q(info.CnDesp));
    name->setToolTip(Q(info.CnDesp));
    // Both lists share the row style, so the unused value label is hidden here and shown again in
    // the other branch.
    value->hide();
  } else {
    auto found = vostra::RefCast<biz::ICustomsCodeInfo>(aObject);
    if (!found) return true;
    const biz::TCustomsCodeInfo& info = *found->OCustomsCodeInfo();
    code->setText(Q(info.CountryCode));
    name->setText(Q(info.CnCountryName));
    value->setText(Q(info.Value));
    value->show();
  }
  return true;
}

QWidget* TCustomsRefresh::Control() const {
  if (!FControl) throw std::runtime_error(kTextNoRefreshContainer);
  return FControl;
}

void TCustomsRefresh::ClearOwner() {
  TRefreshBase::ClearOwner();
  FControl = nullptr;
  FWorker = nullptr;
}

void TCustomsRefresh::NormalUpdate(int aVersion, const Ref<IArcObject>&) {
  // Each new version raises FVersion, so a fill that carries an older number stops here.
  if (!FControl || !FWorker || aVersion != FVersion) return;
  FWorker->FillList();
}

THudTarget TCustomsRefresh::GetHud() { return THudTarget(FControl.data()); }

}  // namespace ui
