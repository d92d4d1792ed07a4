#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {

// The row widget of a product group ("DefaultItems"): the group's mark at
// the left ("LeftIcon"), its name ("text"), the edit in which a library
// group's name is typed ("EditName", hidden) and the delete button
// ("DeleteGroupLayout" holding "BtnDeleteGroup", hidden).
class TGroupRow : public QWidget {
  Q_OBJECT

 public:
  static constexpr const char* kStyle = "DefaultItems";
  static constexpr int kMaxNameLength = 10;

  explicit TGroupRow(QWidget* aParent = nullptr);

  // Makes the style known to the list adapters; again is harmless.
  static void Register();

  QLabel* LeftIcon = nullptr;
  QLabel* Text = nullptr;
  QLineEdit* EditName = nullptr;
  QWidget* DeleteGroupLayout = nullptr;
  QPushButton* BtnDeleteGroup = nullptr;
};

}  // namespace ui
