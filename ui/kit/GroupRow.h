#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

namespace ui {

// The names by which a list knows its group rows: each list keeps its own,
// so that the style sheet can tell them apart.
struct TGroupRowStyle {
  // The row's object name, and the style name under which list adapters
  // make it.
  const char* Name;
  // Style names of the row and of its parts.
  const char* Row;
  const char* Text;
  const char* Edit;
  const char* Delete;
  // The style of the mark at the row's left ("LeftIcon"); without one the
  // row has no mark.
  const char* Mark = nullptr;
};

// The row widget of a group: an optional mark, its name ("text"), a name
// edit over it ("EditName", closed until a frame opens it) and, at the
// right, a delete button ("BtnDeleteGroup" inside "DeleteGroupLayout",
// hidden until a frame shows it). The row tells its frame how the user ends
// a name edit: Escape and Enter only mark the end (the frame then takes the
// focus back), and leaving the edit, by whatever means, hands the mark over.
class TGroupRow : public QWidget {
  Q_OBJECT

 public:
  // How the user ended the name edit.
  enum TEditEnd : int {
    eeLeft,       // the edit lost the focus without a key
    eeCancelled,  // Escape
    eeConfirmed,  // Enter
  };

  explicit TGroupRow(const TGroupRowStyle& aStyle, QWidget* aParent = nullptr);

  // Makes the rows of aStyle known to the list adapters; again is harmless.
  static void Register(const TGroupRowStyle& aStyle);

  // Nil when the row's style has no mark.
  QLabel* Mark() const { return FMark; }
  QLabel* Text() const { return FText; }
  QLineEdit* EditName() const { return FEditName; }
  QWidget* DeleteGroupLayout() const { return FDeleteGroupLayout; }
  QToolButton* BtnDeleteGroup() const { return FBtnDeleteGroup; }

  // Opens the name edit over the name with aText (at most aMaxLength
  // characters), shows aPrompt while it is empty, focuses it and forgets
  // how an earlier edit ended.
  void OpenNameEdit(const QString& aText, const QString& aPrompt, int aMaxLength);
  // Hides the edit; the name shows again.
  void CloseNameEdit();
  bool IsNameEditOpen() const { return FEditOpen; }
  // How the user ended the open edit so far.
  TEditEnd NameEditEnd() const { return FEnd; }
  // Focuses the open edit with its whole text selected, as after a refused
  // name; the mark starts over.
  void SelectNameEdit();

 signals:
  // Escape or Enter was pressed in the edit: the frame moves the focus on.
  void NameEditKey(int aEnd);
  // The open edit lost the focus; aEnd says how the user ended it.
  void NameEditLeft(int aEnd);
  void DeleteClicked();

 protected:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

 private:
  QLabel* FMark = nullptr;
  QLabel* FText;
  QLineEdit* FEditName;
  QWidget* FDeleteGroupLayout;
  QToolButton* FBtnDeleteGroup;
  bool FEditOpen = false;
  TEditEnd FEnd = eeLeft;
};

}  // namespace ui
