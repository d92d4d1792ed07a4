#include "ui/kit/adapter/RowWidgets.h"

#include <map>

namespace ui {

namespace {

std::map<QString, TRowWidgetMaker>& Makers() {
  static std::map<QString, TRowWidgetMaker> makers;
  return makers;
}

}  // namespace

void TAdapterRowWidgets::Register(const QString& aStyleName, TRowWidgetMaker aMaker) {
  Makers()[aStyleName] = std::move(aMaker);
}

void TAdapterRowWidgets::Unregister(const QString& aStyleName) { Makers().erase(aStyleName); }

QWidget* TAdapterRowWidgets::Make(const QString& aStyleName) {
  auto found = Makers().find(aStyleName);
  return found != Makers().end() && found->second ? found->second() : nullptr;
}

}  // namespace ui
