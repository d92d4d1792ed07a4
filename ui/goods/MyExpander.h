#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace ui {

// A platform of the goods tab's left panel: a header ("layout1") with the
// platform's picture ("image") or name ("text") and, on the library's, the
// button that adds a group ("BtnGroupAdd"); below it, while expanded, the
// content the tab puts in (its group list). A click on the header raises
// OnClick and expands a collapsed expander; every change of the expanded
// state raises OnExpandedChanged.
class TMyExpander : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeaderHeight = 44;

  explicit TMyExpander(QWidget* aParent = nullptr);

  bool IsExpanded() const { return FExpanded; }
  // aNotify false: OnExpandedChanged is not raised.
  void SetExpanded(bool aValue, bool aNotify = true);
  // The header's height: what the expander is high when collapsed.
  int CollapsedHeight() const;
  // The expander's height while expanded.
  void SetExpandedHeight(int aValue);
  // Puts aContent below the header, filling it.
  void SetContent(QWidget* aContent);
  QWidget* Content() const { return FContent; }

  std::function<void(TMyExpander* aSender)> OnExpandedChanged;
  std::function<void(TMyExpander* aSender)> OnClick;

  QPushButton* Layout1 = nullptr;
  QLabel* Image = nullptr;
  QLabel* Text = nullptr;
  QPushButton* BtnGroupAdd = nullptr;

 private:
  void ApplyHeight();

  bool FExpanded = false;
  int FExpandedHeight = 80;
  QVBoxLayout* FBody = nullptr;
  QWidget* FContent = nullptr;
};

}  // namespace ui
