/*
 * Shows and removes a waiting overlay on top of a control. TUiProgress::Show builds the controls
 * if there are none, applies opacity and text, and lets TProgressRoot cover the parent; Hide frees
 * them all, so the next Show builds anew. TProgressRoot follows the parent's size through an event
 * filter and swallows mouse and key input. Whether the overlay counts as shown depends on
 * FControls being filled, not on widget visibility.
 */
#include "ui/inquiry/Progress.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <cassert>
#include <exception>

#include "framework/log/Log.h"
#include "ui/kit/BusyIndicator.h"

namespace ui {

namespace {

constexpr const char* kLogProgressNotEnded = "Progress 没有结束";

// The layer over the parent: as large as the parent, whatever it becomes,
// and taking every input meant for what lies under it.
class TProgressRoot : public QWidget {
 public:
  // Needs a focus policy of its own, so that keys go here while the layer holds the focus.
  explicit TProgressRoot(QWidget* aParent) : QWidget(aParent) { setFocusPolicy(Qt::StrongFocus); }

  // Moves the layer onto aParent, or takes it off when null. The old filter goes first, so a
  // repeated call leaves a single one in place.
  void Cover(QWidget* aParent) {
    if (FCovered) FCovered->removeEventFilter(this);
    FCovered = aParent;
    setParent(aParent);
    if (!aParent) return;
    aParent->installEventFilter(this);
    setGeometry(aParent->rect());
    // A change of parent hides a widget, so it has to be shown again; raise then puts it above its
    // siblings.
    show();
    raise();
    setFocus();
  }

 protected:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override {
    // Qt sends the resize event after the size has changed, so rect() is already the new one. The
    // event still goes on to the parent.
    if (aWatched == FCovered && aEvent->type() == QEvent::Resize) setGeometry(FCovered->rect());
    return QWidget::eventFilter(aWatched, aEvent);
  }
  void resizeEvent(QResizeEvent* aEvent) override {
    QWidget::resizeEvent(aEvent);
    // The dimmer is in no layout and must be resized by hand.
    if (Dimmer) Dimmer->setGeometry(rect());
  }
  bool event(QEvent* aEvent) override {
    switch (aEvent->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::Wheel:
      case QEvent::KeyPress:
      // Qt passes unaccepted mouse and key events on to the parent widget, which is the covered
      // control. Returning here also stops Tab from moving the focus out of the layer.
      case QEvent::KeyRelease: aEvent->accept(); return true;
      default: return QWidget::event(aEvent);
    }
  }

 public:
  // Lies under the box, over the whole layer.
  QPointer<QWidget> Dimmer;

 private:
  QPointer<QWidget> FCovered;
};

// Black at an opacity of its own.
class TDimmer : public QWidget {
 public:
  explicit TDimmer(QWidget* aParent) : QWidget(aParent) {
    // Clicks fall through to the layer, which swallows them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  double Opacity = TProgressControls::kDefaultOpacity;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // At 0.2, white (255) beneath comes out as 204.
    painter.setOpacity(Opacity);
    painter.fillRect(rect(), QColor::fromRgba(0xFF000000));
  }
};

}  // namespace

void TProgressControls::Build(QWidget* aOwner) {
  Reset();
  auto* root = new TProgressRoot(aOwner);
  root->setObjectName("ProgressRoot");
  // Without this, a parent shown later would show the layer along with its other children.
  root->hide();
  Root = root;
  auto* stack = new QVBoxLayout(Root);
  stack->setContentsMargins(0, 0, 0, 0);
  auto* dimmer = new TDimmer(Root);
  dimmer->setObjectName("Bround");
  Bround = dimmer;
  root->Dimmer = dimmer;
  Content = new QWidget(Root);
  Content->setObjectName("ProgressContent");
  Content->setFixedSize(kContentWidth, kContentHeight);
  Content->setAttribute(Qt::WA_TransparentForMouseEvents);
  stack->addWidget(Content, 0, Qt::AlignCenter);
  auto* row = new QHBoxLayout(Content);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  auto* indicator = new TBusyIndicator(Content);
  indicator->setFixedSize(kContentHeight, kContentHeight);
  row->addWidget(indicator, 0, Qt::AlignLeft);
  Text = new QLabel(Content);
  Text->setObjectName("ProgressText");
  Text->setTextFormat(Qt::PlainText);
  Text->setContentsMargins(5, 0, 0, 0);
  Text->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
  row->addWidget(Text, 1);
  // From here on IsBuilt() is true; SetText below does nothing before that.
  FControls = {Root, Bround, Content, indicator, Text};
  // Puts the dimmer beneath the box, which would otherwise be darkened too.
  Bround->lower();
  Bround->setGeometry(Root->rect());
  SetText(QString());
}

void TProgressControls::Reset() {
  try {
    if (Root) static_cast<TProgressRoot*>(Root)->Cover(nullptr);
  } catch (const std::exception&) {
  }
  Root = nullptr;
  Bround = nullptr;
  Content = nullptr;
  Text = nullptr;
  // All controls are detached before any is freed, so that freeing one does not take others with
  // it as its children.
  for (auto control = FControls.rbegin(); control != FControls.rend(); ++control) {
    try {
      if (*control) (*control)->setParent(nullptr);
    } catch (const std::exception&) {
    }
  }
  for (auto control = FControls.rbegin(); control != FControls.rend(); ++control) {
    QWidget* widget = control->data();
    *control = nullptr;
    try {
      delete widget;
    } catch (const std::exception&) {
    }
  }
  FControls.clear();
}

void TProgressControls::SetText(const QString& aText) {
  if (!IsBuilt()) return;
  Text->setText(aText);
  Text->setVisible(!aText.isEmpty());
  // Without text the box is 50 wide, just the indicator, which centres it. With text it is 137,
  // which leaves the label 87, of which 5 are margin.
  Content->setFixedWidth(aText.isEmpty() ? kContentHeight : kContentWidth);
}

void TProgressControls::SetBackgroundOpacity(double aOpacity) {
  if (!IsBuilt()) return;
  auto* dimmer = static_cast<TDimmer*>(Bround);
  if (dimmer->Opacity == aOpacity) return;
  dimmer->Opacity = aOpacity;
  dimmer->update();
}

TUiProgress::TUiProgress(QWidget* aParentControl, double aBackgroundOpacity)
    : FParentControl(aParentControl), FBackgroundOpacity(aBackgroundOpacity) {}

TUiProgress::~TUiProgress() {
  if (!IsShown()) return;
  vostra::TLog::O(vostra::lolError, kLogProgressNotEnded);
  Hide();
  assert(!"a waiting overlay was freed while shown");
}

// Without a parent nothing is shown and aProc is not run. The overlay stays up after aProc
// returns, until Hide. A second Show reuses the controls.
void TUiProgress::Show(const std::function<void()>& aProc) {
  if (!FParentControl) return;
  if (!FProgressControls.IsBuilt()) FProgressControls.Build(FParentControl);
  FProgressControls.SetBackgroundOpacity(FBackgroundOpacity);
  FProgressControls.SetText(FText);
  static_cast<TProgressRoot*>(FProgressControls.Root)->Cover(FParentControl);
  if (aProc) aProc();
}

void TUiProgress::Hide() {
  if (FProgressControls.IsBuilt()) FProgressControls.Reset();
}

void TUiProgress::SetText(const QString& aText) {
  // Kept here because Hide frees the label; the next Show applies it again.
  FText = aText;
  FProgressControls.SetText(aText);
}

}  // namespace ui
