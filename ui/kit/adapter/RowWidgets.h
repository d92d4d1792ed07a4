#pragma once

#include <QString>

#include <functional>

class QLabel;
class QWidget;

namespace ui {

// Makes the widget of a row of a custom style. Its children that show a
// row's texts are named by the element they show: "text", "detail".
using TRowWidgetMaker = std::function<QWidget*()>;

// The row widgets of the custom styles, by style name; the screens register
// theirs when the program starts. Main thread only.
class TAdapterRowWidgets {
 public:
  TAdapterRowWidgets() = delete;

  // Registers (or replaces) the maker of a style.
  static void Register(const QString& aStyleName, TRowWidgetMaker aMaker);
  static void Unregister(const QString& aStyleName);
  // A maker is registered for the style.
  static bool Has(const QString& aStyleName);
  // A new row widget of the style, without parent; nil when no maker is
  // registered for it.
  static QWidget* Make(const QString& aStyleName);

  // A text element of a row: a label named by the element it shows, with
  // the style lookup aStyle. Rows show what the server sent: never rich
  // text.
  // aElided: one line that ends in "…" where it does not fit.
  static QLabel* Element(QWidget* aRow, const char* aName, const char* aStyle,
                         bool aElided = false);
};

}  // namespace ui
