#include "ui/kit/ProgressHud.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaObject>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <cassert>

#include "framework/log/Log.h"
#include "ui/UiTexts.h"
#include "ui/kit/BusyIndicator.h"

namespace ui {

namespace {

constexpr int kContentWidth = 137;
constexpr int kContentHeight = 50;
constexpr int kTextMargin = 5;

// Covers its parent and keeps its size; takes every mouse press and, while
// it has the focus, every key, so nothing under it is reached.
class THudRoot : public QWidget {
 public:
  THudRoot(QWidget* aParent, bool aDragsWindow) : QWidget(aParent), FDragsWindow(aDragsWindow) {
    setObjectName("hudRoot");
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(aParent->rect());
    aParent->installEventFilter(this);
    // What it covers cannot take the focus meanwhile, not even by Tab. Another
    // overlay may: two over one control (a refresh started from the completion
    // of another) would otherwise take it from each other without end.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* aNow) {
      if (isVisible() && aNow && aNow != this && !dynamic_cast<THudRoot*>(aNow) &&
          parentWidget()->isAncestorOf(aNow))
        setFocus(Qt::OtherFocusReason);
    });
  }
  // The dimmed layer fills Root, the content sits in its middle.
  void SetLayers(QWidget* aBround, QWidget* aContent) {
    FBround = aBround;
    FContent = aContent;
    Arrange();
  }
  // Where the focus goes back when the overlay hides.
  QPointer<QWidget> FocusBefore;

  void Arrange() {
    if (FBround) FBround->setGeometry(rect());
    if (FContent)
      FContent->move((width() - FContent->width()) / 2, (height() - FContent->height()) / 2);
  }

 protected:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override {
    if (aWatched == parentWidget() && aEvent->type() == QEvent::Resize)
      setGeometry(parentWidget()->rect());
    return false;
  }
  void resizeEvent(QResizeEvent*) override { Arrange(); }
  void mousePressEvent(QMouseEvent* aEvent) override {
    aEvent->accept();
    if (FDragsWindow && aEvent->button() == Qt::LeftButton)
      if (QWindow* handle = window()->windowHandle()) handle->startSystemMove();
  }
  void mouseReleaseEvent(QMouseEvent* aEvent) override { aEvent->accept(); }
  void mouseDoubleClickEvent(QMouseEvent* aEvent) override { aEvent->accept(); }
  void wheelEvent(QWheelEvent* aEvent) override { aEvent->accept(); }
  bool event(QEvent* aEvent) override {
    switch (aEvent->type()) {
      // Keys stay here: no shortcut, mnemonic or focus move reaches what is covered.
      case QEvent::ShortcutOverride:
      case QEvent::KeyPress:
      case QEvent::KeyRelease: aEvent->accept(); return true;
      default: return QWidget::event(aEvent);
    }
  }

 private:
  bool FDragsWindow;
  QPointer<QWidget> FBround;
  QPointer<QWidget> FContent;
};

// The dimmed layer: black at the given opacity.
class TDimLayer : public QWidget {
 public:
  explicit TDimLayer(QWidget* aParent) : QWidget(aParent) {
    setObjectName("hudBround");
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  void SetOpacity(double aOpacity) {
    FOpacity = aOpacity;
    update();
  }
  double Opacity() const { return FOpacity; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, qRound(FOpacity * 255)));
  }

 private:
  double FOpacity = 1.0;
};

// The overlay's own window. It closes only when the overlay hides, and runs
// the overlay's work once it has shown.
class THudDialog : public QWidget {
 public:
  ~THudDialog() override {
    FDying = true;
    // The work not started holds the overlay: it goes now, seeing the window go.
    TProc unrun = std::exchange(FShowProc, nullptr);
  }
  explicit THudDialog(QWidget* aReference)
      : QWidget(aReference, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName("frmProgressHud");
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QGuiApplication::applicationDisplayName());
    setWindowModality(Qt::ApplicationModal);
  }
  // Going with the window it covers.
  bool Dying() const { return FDying; }
  void CloseNow() {
    FClosing = true;
    close();
  }
  // Runs aProc once, from a queued call once the window has shown.
  void RunOnceShown(TProc aProc) {
    FShowProc = std::move(aProc);
    if (isVisible()) RunLater();
  }

 protected:
  void showEvent(QShowEvent*) override { RunLater(); }
  void closeEvent(QCloseEvent* aEvent) override {
    if (FClosing)
      aEvent->accept();
    else
      aEvent->ignore();
  }

 private:
  void RunLater() {
    if (!FShowProc) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (TProc proc = std::exchange(FShowProc, nullptr)) proc();
        },
        Qt::QueuedConnection);
  }

  TProc FShowProc;
  bool FClosing = false;
  bool FDying = false;
};

// A destructor met a shown overlay: the caller never hid it.
void ReportNotEnded(const char* aText) {
  vostra::TLog::O(vostra::lolError, aText);
  assert(!"a waiting overlay was freed while shown");
}

}  // namespace

// --- THudControls ---

void THudControls::Build(QWidget* aOwner, bool aDragsWindow) {
  auto* root = new THudRoot(aOwner, aDragsWindow);
  auto* bround = new TDimLayer(root);
  auto* content = new QWidget(root);
  content->setObjectName("hudContent");
  content->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* indicator = new TBusyIndicator(content);
  indicator->setObjectName("hudIndicator");
  indicator->setAccessibleName("busy");
  auto* text = new QLabel(content);
  text->setObjectName("hudText");
  text->setTextFormat(Qt::PlainText);
  text->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
  text->setContentsMargins(kTextMargin, 0, 0, 0);
  auto* row = new QHBoxLayout(content);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(indicator);
  row->addWidget(text, 1);
  indicator->setFixedSize(kContentHeight, kContentHeight);
  content->setFixedSize(kContentWidth, kContentHeight);
  root->SetLayers(bround, content);

  Root = root;
  Bround = bround;
  Content = content;
  Text = text;
  FControls = {root, bround, content, indicator, text};
}

void THudControls::Reset() {
  if (IsBuilt()) {
    // The window's focus, whether or not the window is active now.
    if (FFocusBefore && Root->window()->focusWidget() == Root)
      FFocusBefore->setFocus(Qt::OtherFocusReason);
    Root->setParent(nullptr);
  }
  FFocusBefore = nullptr;
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) delete it->data();
  FControls.clear();
  Root = nullptr;
  Bround = nullptr;
  Content = nullptr;
  Text = nullptr;
}

THudControls::~THudControls() {
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) delete it->data();
}

void THudControls::SetText(const QString& aText) {
  if (!IsBuilt()) return;
  Text->setText(aText);
  Text->setVisible(!aText.isEmpty());
  Content->setFixedSize(aText.isEmpty() ? kContentHeight : kContentWidth, kContentHeight);
  static_cast<THudRoot*>(Root)->Arrange();
}

void THudControls::SetBackgroundOpacity(double aOpacity) {
  if (!IsBuilt()) return;
  auto* dim = static_cast<TDimLayer*>(Bround);
  if (dim->Opacity() != aOpacity) dim->SetOpacity(aOpacity);
}

void THudControls::TakeFocus() {
  if (!IsBuilt()) return;
  QWidget* before = Root->window()->focusWidget();
  // The focus outside what it covers stays: typing goes on there.
  QWidget* covered = Root->parentWidget();
  if (before && before != Root && before != covered && !covered->isAncestorOf(before)) return;
  // Over another overlay, the focus goes back where that one would give it.
  if (auto* other = dynamic_cast<THudRoot*>(before); other && other != Root)
    before = other->FocusBefore;
  if (before != Root) FFocusBefore = before;
  static_cast<THudRoot*>(Root)->FocusBefore = FFocusBefore;
  Root->setFocus(Qt::OtherFocusReason);
}

// --- TControlProgressHud ---

TControlProgressHud::TControlProgressHud(QWidget* aParentControl, double aBackgroundOpacity)
    : FParentControl(aParentControl),
      FHudControls(vostra::MakeRef<THudControls>()),
      FBackgroundOpacity(aBackgroundOpacity) {}

TControlProgressHud::~TControlProgressHud() {
  if (!FHudControls->IsBuilt()) return;
  FHudControls->Reset();
  ReportNotEnded(kTextHudNotEnded);
}

void TControlProgressHud::Show(TProc aProc) {
  if (FParentControl && !FHudControls->IsBuilt()) FHudControls->Build(FParentControl);
  FHudControls->SetBackgroundOpacity(FBackgroundOpacity);
  FHudControls->SetText(FText);
  if (FHudControls->IsBuilt()) {
    FHudControls->Root->raise();
    FHudControls->Root->show();
    FHudControls->TakeFocus();
  }
  if (aProc) aProc();
}

void TControlProgressHud::Hide() {
  if (FHudControls->IsBuilt()) FHudControls->Reset();
}

void TControlProgressHud::SetText(const std::string& aText) {
  FText = QString::fromStdString(aText);
  FHudControls->SetText(FText);
}

// --- TDialogProgressHud ---

TDialogProgressHud::TDialogProgressHud(QWidget* aReferenceForm, double aBackgroundOpacity)
    : FReferenceForm(aReferenceForm),
      FHudControls(vostra::MakeRef<THudControls>()),
      FBackgroundOpacity(aBackgroundOpacity) {}

TDialogProgressHud::~TDialogProgressHud() {
  if (!FForm || static_cast<THudDialog*>(FForm.data())->Dying()) return;
  Hide();
  ReportNotEnded(kTextHudDialogNotEnded);
}

void TDialogProgressHud::Show(TProc aProc) {
  if (!FForm) {
    FActiveBefore = QApplication::activeWindow();
    auto* form = new THudDialog(FReferenceForm);
    FHudControls->Build(form, true);
    FForm = form;
  }
  static_cast<THudDialog*>(FForm.data())->RunOnceShown(std::move(aProc));
  if (FReferenceForm) {
    FForm->setGeometry(FReferenceForm->geometry());
  } else {
    QScreen* screen = QGuiApplication::primaryScreen();
    QRect area(0, 0, kWidth, kHeight);
    if (screen) area.moveCenter(screen->availableGeometry().center());
    FForm->setGeometry(area);
  }
  FHudControls->SetBackgroundOpacity(FBackgroundOpacity);
  FHudControls->SetText(FText);
  FForm->show();
  FHudControls->TakeFocus();
}

void TDialogProgressHud::Hide() {
  if (FHudControls->IsBuilt()) FHudControls->Reset();
  auto* form = static_cast<THudDialog*>(FForm.data());
  FForm = nullptr;
  if (!form) return;
  const bool wasActive = form->isActiveWindow();
  form->CloseNow();
  // As the owner of a closed dialog, the window under the overlay takes the
  // activation back.
  QWidget* next = FActiveBefore ? FActiveBefore.data() : FReferenceForm.data();
  if (wasActive && next && next->isVisible()) next->activateWindow();
  FActiveBefore = nullptr;
}

void TDialogProgressHud::SetText(const std::string& aText) {
  FText = QString::fromStdString(aText);
  FHudControls->SetText(FText);
}

}  // namespace ui
