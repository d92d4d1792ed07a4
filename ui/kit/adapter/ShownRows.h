#pragma once

#include <QObject>
#include <QSet>

#include <functional>
#include <memory>

class QAbstractButton;
class QListWidget;
class QListWidgetItem;
class QScrollArea;
class QWidget;

namespace ui {

// Makes the widget of a row, without parent.
using TRowMaker = std::function<QWidget*()>;

// What a list costs is what it shows. The rows of a list box (QListWidget)
// are added in slices of a few milliseconds between events, and a row that
// has a widget gets it only while it is near the view: made and filled when
// it comes within half a view of it, let go when it is more than two views
// away, unless it is the current row, holds the focus or is kept. So
// whatever a row must keep lives in its item (texts, data, selection,
// check state), and what a screen adds to a row's widget it adds again on
// RowShown. A vertical scroll box (QScrollArea) whose rows are added through
// AddPlaceholder makes them the same way when they come near the view and
// never lets them go. Main thread only.
//
//   TShownRows* rows = TShownRows::Of(list);
//   rows->Fill(
//       count, [&](int aRow) { TShownRows::Place(list, NewItemOf(aRow)); },
//       [&](int aRow) { FillRow(aRow); });
class TShownRows : public QObject {
  Q_OBJECT

 public:
  // Adds row aRow at the end of the list: its item goes in through Place, a
  // scroll box's row through AddPlaceholder.
  using TAddRow = std::function<void(int aRow)>;
  // Fills row aRow: a plain row once it stands in the list, a row with a
  // widget once its widget was made.
  using TFillRow = std::function<void(int aRow)>;

  // Rows are added this many at a time, for as long as TTimings' ListSlice
  // lasts in a slice, a batch at least.
  static constexpr int kSliceRows = 100;

  // The rows of aList or aBox: made on first use, they go with the control.
  static TShownRows* Of(QListWidget* aList);
  static TShownRows* Of(QScrollArea* aBox);
  // Nil when the control has none.
  static TShownRows* Find(const QObject* aControl);

  ~TShownRows() override;

  // Empties the list box and adds aCount rows through aAdd: a slice now and
  // the rest in slices between events; a row whose widget is made later is
  // filled through aFill. A new fill, or an emptied list, ends the old one.
  void Fill(int aCount, TAddRow aAdd, TFillRow aFill);
  // Rows of the running fill are still to be added.
  bool IsFilling() const { return FAdded < FCount; }
  // Adds the rows still to be added now.
  void FinishFill();
  // The fill ends here: no more rows are added, none is filled.
  void Stop();

  // Puts a new item at the end of aList and gives its row. While a fill
  // adds rows, the items of a batch go in together (each row takes its
  // item's data; the item itself is freed).
  static int Place(QListWidget* aList, QListWidgetItem* aItem);
  // The row's widget is made by aMaker when it comes near the view.
  static void SetRowMaker(QListWidgetItem* aItem, TRowMaker aMaker);
  static bool HasRowMaker(const QListWidgetItem* aItem);
  // A kept row keeps its widget however far it goes from the view.
  static void SetKept(QListWidgetItem* aItem, bool aKept);
  // A row's check lives in its item: aCheck shows it and changes it, however
  // often the row's widget is made again.
  static void BindCheck(QListWidgetItem* aItem, QAbstractButton* aCheck);
  static bool IsChecked(const QListWidgetItem* aItem);
  // Sets the item's check and the check shown in its widget, if any.
  static void SetChecked(QListWidgetItem* aItem, bool aChecked);

  // The widget of a row, made and filled now when the row waits for it; nil
  // for a plain row and outside the rows.
  QWidget* RowWidget(QListWidgetItem* aItem);
  QWidget* RowWidget(int aRow);
  // Adds a scroll box row whose widget aMaker makes when it comes near the
  // view; aHeight holds its place until then.
  void AddPlaceholder(TRowMaker aMaker, int aHeight);
  // The row's widget is made later: a list box's row with a maker and no
  // widget, a scroll box's placeholder.
  bool Waits(int aRow) const;

  // Makes and fills the widgets of the rows near the view now.
  void ShowRows();
  // Fills the made rows again, as after a change of their data.
  void RefillMade();
  // How many rows have a widget of this mechanism now.
  int MadeCount() const;

 signals:
  // A row's widget was made and filled.
  void RowShown(int aRow, QWidget* aWidget);
  // The last row of a fill was added.
  void Filled();

 protected:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

 private:
  class THost;
  class TListHost;
  class TBoxHost;

  TShownRows(QObject* aControl, std::unique_ptr<THost> aHost);

  void AddSlice(bool aAll);
  void ScheduleSlice();
  void ScheduleShow();
  // Makes and fills the row's widget; false when it makes none.
  bool Make(int aRow);

  std::unique_ptr<THost> FHost;
  TAddRow FAdd;
  TFillRow FFill;
  int FCount = 0;
  int FAdded = 0;
  // Counts the fills: a slice of an ended fill does nothing.
  int FFillVersion = 0;
  bool FSliceScheduled = false;
  bool FShowScheduled = false;
  bool FShowing = false;
};

}  // namespace ui
