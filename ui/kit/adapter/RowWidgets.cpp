/*
 * Keeps one table from style name to maker function, which the registering, asking and making
 * calls share, and builds the labels that row widgets are composed of.
 */
#include "ui/kit/adapter/RowWidgets.h"

#include <QLabel>

#include <map>

#include "ui/kit/ElidedLabel.h"
#include "ui/kit/Skin.h"

namespace ui {

namespace {

// Built on first use, so a registration made during static initialisation finds it ready.
std::map<QString, TRowWidgetMaker>& Makers() {
  static std::map<QString, TRowWidgetMaker> makers;
  return makers;
}

}  // namespace

void TAdapterRowWidgets::Register(const QString& aStyleName, TRowWidgetMaker aMaker) {
  Makers()[aStyleName] = std::move(aMaker);
}

void TAdapterRowWidgets::Unregister(const QString& aStyleName) { Makers().erase(aStyleName); }

bool TAdapterRowWidgets::Has(const QString& aStyleName) {
  auto found = Makers().find(aStyleName);
  // An empty maker can be stored but counts as none; Make tests the same, because calling an empty
  // std::function throws.
  return found != Makers().end() && found->second;
}

QWidget* TAdapterRowWidgets::Make(const QString& aStyleName) {
  auto found = Makers().find(aStyleName);
  return found != Makers().end() && found->second ? found->second() : nullptr;
}

QLabel* TAdapterRowWidgets::Element(QWidget* aRow, const char* aName, const char* aStyle,
                                    bool aElided) {
  QLabel* label = aElided ? new TElidedLabel(aRow) : new QLabel(aRow);
  label->setObjectName(aName);
  label->setTextFormat(Qt::PlainText);
  TSkin::SetStyleLookup(label, aStyle);
  return label;
}

}  // namespace ui
