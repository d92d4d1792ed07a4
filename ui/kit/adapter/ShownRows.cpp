#include "ui/kit/adapter/ShownRows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QElapsedTimer>
#include <QEvent>
#include <QListWidget>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QTimer>

#include <algorithm>
#include <utility>
#include <vector>

#include "ui/core/Timings.h"

Q_DECLARE_METATYPE(std::shared_ptr<const ui::TRowMaker>)

namespace ui {

namespace {

// Item data of a list box's row that makes its widget later.
enum TShownRole : int {
  MakerRole = Qt::UserRole + 0x7A20,
  KeptRole,
  CheckedRole,
};

// The check button of a row's widget that shows its item's check.
constexpr const char* kCheckProperty = "shownRowsCheck";

// Rows that hide themselves when filled move the rest: this many rounds
// follow them.
constexpr int kShowRounds = 4;

int RowHeight(const QListWidget& aList, int aRow) {
  const QListWidgetItem* item = aList.item(aRow);
  if (!item || item->isHidden()) return 0;
  const int hint = item->sizeHint().height();
  return (hint >= 0 ? hint : aList.sizeHintForRow(aRow)) + aList.spacing();
}

// A scroll box's row whose widget is not made yet.
class TPlaceholder : public QSpacerItem {
 public:
  TPlaceholder(TRowMaker aMaker, int aHeight)
      : QSpacerItem(0, aHeight, QSizePolicy::Minimum, QSizePolicy::Fixed),
        FMaker(std::move(aMaker)) {}

  QWidget* Make() const { return FMaker ? FMaker() : nullptr; }

 private:
  TRowMaker FMaker;
};

}  // namespace

// --- hosts ------------------------------------------------------------------

// The control whose rows are shown.
class TShownRows::THost {
 public:
  virtual ~THost() = default;
  virtual int Count() const = 0;
  // The rows within aMargin pixels of the view; false when there is none.
  virtual bool RowsNear(int aMargin, int& aFirst, int& aLast) const = 0;
  virtual int ViewHeight() const = 0;
  // The row's height in the view; 0 for a hidden row.
  virtual int Height(int aRow) const = 0;
  // The row's widget is made later: it has none and knows how to make it.
  virtual bool MadeLater(int aRow) const = 0;
  virtual bool IsHidden(int aRow) const = 0;
  // The row's widget; nil when it has none (yet).
  virtual QWidget* Widget(int aRow) const = 0;
  // Makes the row's widget and puts it in place; nil when it makes none.
  virtual QWidget* MakeWidget(int aRow) = 0;
  // Lets go of the widgets of the made rows outside [aFirst, aLast] that
  // are not held.
  virtual void LetGoOutside(int /*aFirst*/, int /*aLast*/) {}
  // Brings the rows' places up to date.
  virtual void Layout() = 0;
  // Turns the control's drawing on or off; gives back whether it was on.
  virtual bool SetUpdates(bool aEnabled) = 0;
  // Puts the rows placed since the last time into the control, at once.
  virtual void PutPlaced() {}
  // The rows that have a widget made here, in no order.
  virtual std::vector<int> MadeRows() const = 0;
};

class TShownRows::TListHost : public THost {
 public:
  TListHost(TShownRows* aOwner, QListWidget* aList) : FList(aList) {
    QAbstractItemModel* model = aList->model();
    QObject::connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, aOwner,
                     [this](const QModelIndex&, int aFirst, int aLast) {
                       for (int row = aFirst; row <= aLast; ++row) FMade.remove(FList->item(row));
                     });
    // An emptied list ends its fill.
    QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, aOwner, [this, aOwner] {
      FMade.clear();
      aOwner->Stop();
    });
  }

  int Count() const override { return FList ? FList->count() : 0; }

  bool RowsNear(int aMargin, int& aFirst, int& aLast) const override {
    const int count = Count();
    if (count == 0) return false;
    QWidget* view = FList->viewport();
    const int x = std::max(0, view->width() / 2);
    int first = -1;
    // The top may fall between rows (spacing, a style's margin).
    for (int y = 0; y < 8 && first < 0; y += 2) first = FList->indexAt(QPoint(x, y)).row();
    if (first < 0) first = 0;
    const int firstTop = FList->visualItemRect(FList->item(first)).top();
    int bottom = firstTop;
    int last = first;
    while (last < count && bottom < view->height() + aMargin) bottom += Height(last++);
    int top = firstTop;
    while (first > 0 && top > -aMargin) top -= Height(--first);
    aFirst = first;
    aLast = std::min(last, count - 1);
    return true;
  }

  int ViewHeight() const override { return FList ? FList->viewport()->height() : 0; }

  int Height(int aRow) const override { return FList ? RowHeight(*FList, aRow) : 0; }

  bool MadeLater(int aRow) const override {
    QListWidgetItem* item = FList ? FList->item(aRow) : nullptr;
    return item && HasRowMaker(item) && !FList->itemWidget(item);
  }

  bool IsHidden(int aRow) const override {
    QListWidgetItem* item = FList ? FList->item(aRow) : nullptr;
    return !item || item->isHidden();
  }

  QWidget* Widget(int aRow) const override {
    QListWidgetItem* item = FList ? FList->item(aRow) : nullptr;
    return item ? FList->itemWidget(item) : nullptr;
  }

  QWidget* MakeWidget(int aRow) override {
    QListWidgetItem* item = FList ? FList->item(aRow) : nullptr;
    if (!item) return nullptr;
    if (QWidget* widget = FList->itemWidget(item)) return widget;
    const auto maker = item->data(MakerRole).value<std::shared_ptr<const TRowMaker>>();
    QWidget* widget = maker && *maker ? (*maker)() : nullptr;
    if (!widget) return nullptr;
    FList->setItemWidget(item, widget);
    FMade.insert(item);
    return widget;
  }

  void LetGoOutside(int aFirst, int aLast) override {
    QListWidgetItem* current = FList->currentItem();
    QWidget* focus = QApplication::focusWidget();
    for (auto it = FMade.begin(); it != FMade.end();) {
      QListWidgetItem* item = *it;
      const int row = FList->row(item);
      QWidget* widget = FList->itemWidget(item);
      const bool near = row >= aFirst && row <= aLast;
      const bool held = item == current || item->data(KeptRole).toBool() ||
                        (widget && focus && widget->isAncestorOf(focus));
      if (!widget) {
        it = FMade.erase(it);
      } else if (near || held) {
        ++it;
      } else {
        // Freed once the event under way is done.
        FList->removeItemWidget(item);
        it = FMade.erase(it);
      }
    }
  }

  void Layout() override {
    if (FList) FList->doItemsLayout();
  }

  bool SetUpdates(bool aEnabled) override {
    if (!FList) return false;
    const bool was = FList->updatesEnabled();
    if (was != aEnabled) FList->setUpdatesEnabled(aEnabled);
    return was;
  }

  // While a slice adds rows, new items wait here and go into the list
  // together: a list box that has row widgets lays all its rows out again
  // for every row inserted alone.
  bool Collecting = false;
  std::vector<QListWidgetItem*> Placed;

  int Place(QListWidgetItem* aItem) {
    if (!Collecting) {
      FList->addItem(aItem);
      return FList->count() - 1;
    }
    Placed.push_back(aItem);
    return FList->count() + static_cast<int>(Placed.size()) - 1;
  }

  void PutPlaced() override {
    std::vector<QListWidgetItem*> placed;
    placed.swap(Placed);
    if (placed.empty() || !FList) {
      for (QListWidgetItem* item : placed) delete item;
      return;
    }
    QAbstractItemModel* model = FList->model();
    const int at = FList->count();
    const int count = static_cast<int>(placed.size());
    model->insertRows(at, count);
    // The rows take the items' data; the view hears of it once.
    for (int i = 0; i < count; ++i) {
      *FList->item(at + i) = *placed[static_cast<std::size_t>(i)];
      delete placed[static_cast<std::size_t>(i)];
    }
    emit model->dataChanged(model->index(at, 0), model->index(at + count - 1, 0));
  }

  std::vector<int> MadeRows() const override {
    std::vector<int> rows;
    for (QListWidgetItem* item : FMade)
      if (FList->itemWidget(item)) rows.push_back(FList->row(item));
    return rows;
  }

 private:
  QPointer<QListWidget> FList;
  // The rows whose widgets were made here.
  QSet<QListWidgetItem*> FMade;
};

class TShownRows::TBoxHost : public THost {
 public:
  explicit TBoxHost(QScrollArea* aBox) : FBox(aBox) {}

  QBoxLayout* Rows() const {
    QWidget* content = FBox ? FBox->widget() : nullptr;
    return content ? qobject_cast<QBoxLayout*>(content->layout()) : nullptr;
  }

  int Count() const override {
    QBoxLayout* rows = Rows();
    return rows ? rows->count() : 0;
  }

  bool RowsNear(int aMargin, int& aFirst, int& aLast) const override {
    QBoxLayout* rows = Rows();
    const int count = Count();
    if (count == 0) return false;
    const int top = FBox->verticalScrollBar()->value() - aMargin;
    const int bottom = FBox->verticalScrollBar()->value() + ViewHeight() + aMargin;
    int y = rows->contentsMargins().top();
    aFirst = -1;
    aLast = count - 1;
    for (int row = 0; row < count; ++row) {
      const int next = y + Height(row);
      if (aFirst < 0 && next >= top) aFirst = row;
      if (y > bottom) {
        aLast = row - 1;
        break;
      }
      y = next + std::max(0, rows->spacing());
    }
    return aFirst >= 0 && aLast >= aFirst;
  }

  int ViewHeight() const override { return FBox ? FBox->viewport()->height() : 0; }

  int Height(int aRow) const override {
    QLayoutItem* item = Rows() ? Rows()->itemAt(aRow) : nullptr;
    if (!item || IsHidden(aRow)) return 0;
    return item->sizeHint().height();
  }

  bool MadeLater(int aRow) const override { return Placeholder(aRow); }

  bool IsHidden(int aRow) const override {
    QWidget* widget = Widget(aRow);
    return widget && widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide);
  }

  QWidget* Widget(int aRow) const override {
    QLayoutItem* item = Rows() ? Rows()->itemAt(aRow) : nullptr;
    return item ? item->widget() : nullptr;
  }

  QWidget* MakeWidget(int aRow) override {
    TPlaceholder* placeholder = Placeholder(aRow);
    if (!placeholder) return Widget(aRow);
    QWidget* widget = placeholder->Make();
    if (!widget) return nullptr;
    QBoxLayout* rows = Rows();
    delete rows->takeAt(aRow);
    rows->insertWidget(aRow, widget);
    // Shown now, not after the event: the view is about to be drawn.
    if (!widget->testAttribute(Qt::WA_WState_ExplicitShowHide)) widget->show();
    return widget;
  }

  void Layout() override {
    if (QBoxLayout* rows = Rows()) rows->activate();
  }

  bool SetUpdates(bool aEnabled) override {
    if (!FBox) return false;
    const bool was = FBox->updatesEnabled();
    if (was != aEnabled) FBox->setUpdatesEnabled(aEnabled);
    return was;
  }

  std::vector<int> MadeRows() const override {
    std::vector<int> rows;
    for (int row = 0; row < Count(); ++row)
      if (!Placeholder(row)) rows.push_back(row);
    return rows;
  }

  void Add(TRowMaker aMaker, int aHeight) {
    if (QBoxLayout* rows = Rows()) rows->addItem(new TPlaceholder(std::move(aMaker), aHeight));
  }

 private:
  TPlaceholder* Placeholder(int aRow) const {
    QLayoutItem* item = Rows() ? Rows()->itemAt(aRow) : nullptr;
    return dynamic_cast<TPlaceholder*>(item);
  }

  QPointer<QScrollArea> FBox;
};

// --- TShownRows ---------------------------------------------------------------

TShownRows::TShownRows(QObject* aControl, std::unique_ptr<THost> aHost)
    : QObject(aControl), FHost(std::move(aHost)) {
  setObjectName(QStringLiteral("ShownRows"));
}

TShownRows::~TShownRows() = default;

TShownRows* TShownRows::Find(const QObject* aControl) {
  return aControl ? aControl->findChild<TShownRows*>(QString(), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

TShownRows* TShownRows::Of(QListWidget* aList) {
  if (!aList) return nullptr;
  if (TShownRows* rows = Find(aList)) return rows;
  auto* rows = new TShownRows(aList, nullptr);
  rows->FHost = std::make_unique<TListHost>(rows, aList);
  QScrollBar* bar = aList->verticalScrollBar();
  connect(bar, &QScrollBar::valueChanged, rows, [rows] { rows->ShowRows(); });
  connect(bar, &QScrollBar::rangeChanged, rows, [rows] { rows->ScheduleShow(); });
  aList->viewport()->installEventFilter(rows);
  return rows;
}

TShownRows* TShownRows::Of(QScrollArea* aBox) {
  if (!aBox) return nullptr;
  if (TShownRows* rows = Find(aBox)) return rows;
  auto* rows = new TShownRows(aBox, std::make_unique<TBoxHost>(aBox));
  QScrollBar* bar = aBox->verticalScrollBar();
  connect(bar, &QScrollBar::valueChanged, rows, [rows] { rows->ShowRows(); });
  connect(bar, &QScrollBar::rangeChanged, rows, [rows] { rows->ScheduleShow(); });
  aBox->viewport()->installEventFilter(rows);
  return rows;
}

bool TShownRows::eventFilter(QObject* aWatched, QEvent* aEvent) {
  if (aEvent->type() == QEvent::Resize || aEvent->type() == QEvent::Show) ScheduleShow();
  return QObject::eventFilter(aWatched, aEvent);
}

void TShownRows::SetRowMaker(QListWidgetItem* aItem, TRowMaker aMaker) {
  if (!aItem) return;
  aItem->setData(MakerRole, QVariant::fromValue(std::shared_ptr<const TRowMaker>(
                                std::make_shared<const TRowMaker>(std::move(aMaker)))));
}

int TShownRows::Place(QListWidget* aList, QListWidgetItem* aItem) {
  TShownRows* shown = Find(aList);
  auto* host = shown ? dynamic_cast<TListHost*>(shown->FHost.get()) : nullptr;
  if (host) return host->Place(aItem);
  aList->addItem(aItem);
  return aList->count() - 1;
}

bool TShownRows::HasRowMaker(const QListWidgetItem* aItem) {
  return aItem && aItem->data(MakerRole).isValid();
}

void TShownRows::SetKept(QListWidgetItem* aItem, bool aKept) {
  if (aItem) aItem->setData(KeptRole, aKept ? QVariant(true) : QVariant());
}

void TShownRows::BindCheck(QListWidgetItem* aItem, QAbstractButton* aCheck) {
  QListWidget* list = aItem ? aItem->listWidget() : nullptr;
  if (!list || !aCheck) return;
  aCheck->setProperty(kCheckProperty, true);
  {
    const QSignalBlocker quiet(aCheck);
    aCheck->setChecked(IsChecked(aItem));
  }
  // The row is found again by its place: an item may go before its widget.
  const QPersistentModelIndex row = list->model()->index(list->row(aItem), 0);
  QObject::connect(aCheck, &QAbstractButton::toggled, aCheck, [row](bool aChecked) {
    if (row.isValid())
      const_cast<QAbstractItemModel*>(row.model())
          ->setData(row, aChecked ? QVariant(true) : QVariant(), CheckedRole);
  });
}

bool TShownRows::IsChecked(const QListWidgetItem* aItem) {
  return aItem && aItem->data(CheckedRole).toBool();
}

void TShownRows::SetChecked(QListWidgetItem* aItem, bool aChecked) {
  if (!aItem) return;
  aItem->setData(CheckedRole, aChecked ? QVariant(true) : QVariant());
  QListWidget* list = aItem->listWidget();
  QWidget* widget = list ? list->itemWidget(aItem) : nullptr;
  if (!widget) return;
  for (auto* check : widget->findChildren<QAbstractButton*>())
    if (check->property(kCheckProperty).toBool()) {
      const QSignalBlocker quiet(check);
      check->setChecked(aChecked);
    }
}

QWidget* TShownRows::RowWidget(QListWidgetItem* aItem) {
  QListWidget* list = aItem ? aItem->listWidget() : nullptr;
  if (!list || Find(list) != this) return nullptr;
  if (QWidget* widget = list->itemWidget(aItem)) return widget;
  return RowWidget(list->row(aItem));
}

QWidget* TShownRows::RowWidget(int aRow) {
  if (aRow < 0 || aRow >= FHost->Count()) return nullptr;
  // The row is filled (by the fill of the rows, when there is one) before
  // it is handed out.
  if (FHost->MadeLater(aRow)) Make(aRow);
  return FHost->Widget(aRow);
}

bool TShownRows::Waits(int aRow) const { return FHost->MadeLater(aRow); }

void TShownRows::AddPlaceholder(TRowMaker aMaker, int aHeight) {
  if (auto* host = dynamic_cast<TBoxHost*>(FHost.get())) host->Add(std::move(aMaker), aHeight);
}

int TShownRows::MadeCount() const { return static_cast<int>(FHost->MadeRows().size()); }

void TShownRows::Stop() {
  ++FFillVersion;
  FAdd = nullptr;
  FFill = nullptr;
  FCount = 0;
  FAdded = 0;
}

void TShownRows::Fill(int aCount, TAddRow aAdd, TFillRow aFill) {
  Stop();
  FAdd = std::move(aAdd);
  FFill = std::move(aFill);
  FCount = std::max(0, aCount);
  AddSlice(false);
}

void TShownRows::FinishFill() {
  if (IsFilling()) AddSlice(true);
}

void TShownRows::AddSlice(bool aAll) {
  const int version = FFillVersion;
  // Keeps the procedures while they run: they may end this fill.
  const TAddRow add = FAdd;
  const TFillRow fill = FFill;
  const int before = FAdded;
  int first = 0;
  int last = -1;
  // Rows added below the view's end are shown at once; others wait for it.
  const bool reachesEnd = before == 0 || (FHost->RowsNear(FHost->ViewHeight() / 2, first, last) &&
                                          last >= FHost->Count() - 1);
  const qint64 budget = TTimings::Current().ListSlice.count();
  QElapsedTimer timer;
  timer.start();
  struct TUpdates {
    THost* Host;
    bool Was;
    ~TUpdates() { Host->SetUpdates(Was); }
  } updates{FHost.get(), FHost->SetUpdates(false)};
  auto* list = dynamic_cast<TListHost*>(FHost.get());
  while (FAdded < FCount && add && (aAll || FAdded == before || timer.elapsed() < budget)) {
    // A chunk of rows is made, put into the control at once, and its plain
    // rows filled.
    const int chunk = FAdded;
    if (list) list->Collecting = true;
    try {
      while (FAdded < FCount && FAdded - chunk < kSliceRows) add(FAdded++);
    } catch (...) {
      if (list) list->Collecting = false;
      FHost->PutPlaced();
      throw;
    }
    if (list) list->Collecting = false;
    if (version != FFillVersion) return;
    FHost->PutPlaced();
    for (int row = chunk; row < FAdded && fill; ++row) {
      if (!FHost->MadeLater(row)) fill(row);
      if (version != FFillVersion) return;
    }
  }
  if (reachesEnd && FAdded > before) {
    FHost->Layout();
    ShowRows();
    if (version != FFillVersion) return;
  }
  if (FAdded < FCount)
    ScheduleSlice();
  else if (FAdded > before || before == 0)
    emit Filled();
}

void TShownRows::ScheduleSlice() {
  if (FSliceScheduled) return;
  FSliceScheduled = true;
  QTimer::singleShot(0, this, [this] {
    FSliceScheduled = false;
    if (IsFilling()) AddSlice(false);
  });
}

void TShownRows::ScheduleShow() {
  if (FShowScheduled) return;
  FShowScheduled = true;
  QTimer::singleShot(0, this, [this] {
    FShowScheduled = false;
    ShowRows();
  });
}

bool TShownRows::Make(int aRow) {
  QWidget* widget = FHost->MakeWidget(aRow);
  if (!widget) return false;
  QPointer<QWidget> made = widget;
  if (const TFillRow fill = FFill) fill(aRow);
  if (made) emit RowShown(aRow, made);
  return true;
}

void TShownRows::ShowRows() {
  if (FShowing) return;
  FShowing = true;
  struct TDone {
    bool& Flag;
    ~TDone() { Flag = false; }
  } done{FShowing};
  const int view = std::max(1, FHost->ViewHeight());
  for (int round = 0; round < kShowRounds; ++round) {
    int first = 0;
    int last = -1;
    if (!FHost->RowsNear(view / 2, first, last)) return;
    bool moved = false;
    for (int row = first; row <= last && row < FHost->Count(); ++row) {
      if (!FHost->MadeLater(row) || FHost->IsHidden(row)) continue;
      const int height = FHost->Height(row);
      if (Make(row) && FHost->Height(row) != height) moved = true;
    }
    if (!moved) break;
    // What its fill hid or resized moved the rows after it.
    FHost->Layout();
  }
  int first = 0;
  int last = -1;
  if (FHost->RowsNear(2 * view, first, last)) FHost->LetGoOutside(first, last);
}

void TShownRows::RefillMade() {
  const TFillRow fill = FFill;
  if (!fill) return;
  for (int row : FHost->MadeRows()) {
    QPointer<QWidget> widget = FHost->Widget(row);
    if (!widget) continue;
    fill(row);
    if (widget) emit RowShown(row, widget);
  }
}

}  // namespace ui
