/*
 * Runs the updater window and the handover between the download worker and the main thread. The
 * first show queues FormShow, which reads the job and starts the downloader. A timer polls its
 * snapshots for the bar and texts, while the worker's callback queues DownloadFinished, which
 * closes the window or shows a message. FFinishHandled lets an outcome be handled at most once;
 * closing sets it too, so later results stay silent.
 */
#include "updater/app/Upgrade.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include <fmt/printf.h>

#include "framework/log/Log.h"
#include "framework/platform/Paths.h"
#include "updater/core/ProgressText.h"
#include "updater/core/Texts.h"

namespace tarsel {

namespace {

constexpr int kWidth = 428;
constexpr int kHeight = 113;
constexpr int kTitleHeight = 28;
constexpr int kTimerIntervalMs = 100;

QString Q(const std::string& aUtf8) { return QString::fromStdString(aUtf8); }
QString Q(const char* aUtf8) { return QString::fromUtf8(aUtf8); }

QLabel* PlainLabel(QWidget* aParent) {
  auto* label = new QLabel(aParent);
  // Texts that carry outside values are never read as rich text.
  label->setTextFormat(Qt::PlainText);
  return label;
}

QPushButton* TitleButton(const QString& aText, const QString& aName, QWidget* aParent) {
  auto* button = new QPushButton(aText, aParent);
  button->setObjectName(aName);
  button->setFlat(true);
  button->setFocusPolicy(Qt::NoFocus);
  button->setFixedSize(kTitleHeight + 6, kTitleHeight);
  return button;
}

}  // namespace

// A null presenter or launcher is replaced by the real one, so a caller passes only what it wants
// to substitute.
TForm1::TForm1(std::unique_ptr<IMessagePresenter> aPresenter, vostra::Ref<ISetupLauncher> aLauncher,
               QWidget* aParent)
    : QWidget(aParent, Qt::Window | Qt::FramelessWindowHint),
      FPresenter(aPresenter ? std::move(aPresenter) : std::make_unique<TMessageBoxPresenter>()),
      FLauncher(aLauncher ? aLauncher
                          : vostra::Ref<ISetupLauncher>(vostra::MakeRef<TShellSetupLauncher>())) {
  setObjectName("TForm1");
  setWindowTitle(Q(texts::kCaption));
  setFixedSize(kWidth, kHeight);
  // A QWidget subclass paints its style sheet background only with this attribute set.
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(
      "#TForm1 { background: #ffffff; border: 1px solid #3c78c8; }"
      "#Panel2 { background: #3c78c8; }"
      "#Panel2 QLabel { color: #ffffff; }"
      "#BtnMin, #BtnTopClose { color: #ffffff; border: none; font-size: 14px; }"
      "#BtnMin:hover, #BtnTopClose:hover { background: #5a93dc; }"
      "QProgressBar { border: none; background: #e3e7ee; }"
      "QProgressBar::chunk { background: #3c9a4b; }");

  Panel2 = new QWidget(this);
  Panel2->setObjectName("Panel2");
  Panel2->setAttribute(Qt::WA_StyledBackground);
  Panel2->setFixedHeight(kTitleHeight);
  // The window has no system frame, so eventFilter uses the mouse events of Panel2 to move it.
  Panel2->installEventFilter(this);
  auto* caption = PlainLabel(Panel2);
  caption->setText(Q(texts::kCaption));
  BtnMin = TitleButton(QStringLiteral("–"), "BtnMin", Panel2);
  BtnTopClose = TitleButton(QStringLiteral("×"), "BtnTopClose", Panel2);
  auto* titleRow = new QHBoxLayout(Panel2);
  titleRow->setContentsMargins(10, 0, 0, 0);
  titleRow->setSpacing(0);
  titleRow->addWidget(caption);
  titleRow->addStretch();
  titleRow->addWidget(BtnMin);
  titleRow->addWidget(BtnTopClose);

  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setFixedHeight(8);
  ProgressBar1->setTextVisible(false);
  ProgressBar1->setRange(0, kBarScale);
  ProgressBar1->setValue(0);

  Text1 = PlainLabel(this);
  QFont text1Font = Text1->font();
  // Families are tried in this order; the first one installed is used.
  text1Font.setFamilies(
      {Q("微软雅黑"), QStringLiteral("Microsoft YaHei"), QStringLiteral("WenQuanYi Micro Hei")});
  Text1->setFont(text1Font);

  Text2 = PlainLabel(this);
  Text2->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  BtnClose = new QPushButton(Q(texts::kCloseButton), this);
  BtnClose->setObjectName("BtnClose");

  auto* bottomRow = new QHBoxLayout;
  bottomRow->setContentsMargins(0, 0, 0, 0);
  bottomRow->addWidget(Text2, 1);
  bottomRow->addWidget(BtnClose);

  auto* body = new QVBoxLayout;
  body->setContentsMargins(12, 8, 12, 6);
  body->setSpacing(5);
  body->addWidget(ProgressBar1);
  body->addWidget(Text1);
  body->addLayout(bottomRow);

  auto* root = new QVBoxLayout(this);
  // One pixel on each side keeps the child widgets off the border drawn by the style sheet.
  root->setContentsMargins(1, 1, 1, 1);
  root->setSpacing(0);
  root->addWidget(Panel2);
  root->addLayout(body);

  // Both buttons lead to closeEvent, so either one cancels a running download.
  connect(BtnClose, &QPushButton::clicked, this, &QWidget::close);
  connect(BtnTopClose, &QPushButton::clicked, this, &QWidget::close);
  connect(BtnMin, &QPushButton::clicked, this, &QWidget::showMinimized);

  // Centres the window in the area left free by task bars: a 1920 by 1040 area at the origin has
  // its centre at (959, 519), the window's own is (213, 56), so the window goes to (746, 463).
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());

  Timer1.setInterval(kTimerIntervalMs);
  connect(&Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
  Timer1.start();
}

TForm1::~TForm1() {
  // Stops and joins the worker before the controls it reports to go away.
  FDownloader.reset();
}

void TForm1::showEvent(QShowEvent* aEvent) {
  QWidget::showEvent(aEvent);
  // Show events can come again, for example after minimising; the job must start only once.
  if (FShown) return;
  FShown = true;
  // Closing from inside the show event would leave the window half shown.
  QMetaObject::invokeMethod(
      this, [this] { FormShow(); }, Qt::QueuedConnection);
}

void TForm1::FormShow() {
  auto job = ReadUpgradeJob(JobFilePath());
  // Without a job the window closes with only a log entry, no message to the user.
  if (!job) {
    vostra::TLog::O(vostra::lolWorn, texts::kLogNoJob, vostra::platform::PathToUtf8(JobFilePath()));
    close();
    return;
  }
  FDownloader = std::make_unique<TUpgradeDownloader>(std::move(*job), FLauncher, [this] {
    // Called on the worker: hand over to the main thread. A window already
    // gone drops the call with the object.
    QMetaObject::invokeMethod(
        this, [this] { DownloadFinished(); }, Qt::QueuedConnection);
  });
  FDownloader->Start();
}

void TForm1::ShowProgress(const TDownloadSnapshot& aSnapshot) {
  TProgressView view = ProgressView(aSnapshot);
  // The maximum goes from 0, a moving bar, to kBarScale once the total is known or the download
  // has finished.
  if (ProgressBar1->maximum() != view.BarMaximum) ProgressBar1->setRange(0, view.BarMaximum);
  ProgressBar1->setValue(view.BarPosition);
  Text1->setText(Q(view.Text1));
  Text2->setText(Q(view.Text2));
}

void TForm1::Timer1Timer() {
  // Before the job is read, a default snapshot stands for zero bytes and an unknown total, which
  // gives a moving bar.
  ShowProgress(FDownloader ? FDownloader->State().Snapshot() : TDownloadSnapshot{});
}

void TForm1::DownloadFinished() {
  if (!FDownloader || FFinishHandled) return;
  TDownloadSnapshot snapshot = FDownloader->State().Snapshot();
  if (!snapshot.Finished()) return;
  // Set before any message is shown: the message box runs an event loop of its own, in which
  // another queued call could otherwise show a second one.
  FFinishHandled = true;
  // The last timer tick may be older than the result, so the final counts are drawn before the
  // message covers them.
  ShowProgress(snapshot);
  switch (snapshot.Phase) {
    case TDownloadPhase::Done: close(); break;
    // After this and the other failures the window stays open until the user closes it.
    case TDownloadPhase::Failed:
      FPresenter->ShowMessage(this, Q(texts::kNetworkError) + Q(snapshot.Message));
      break;
    case TDownloadPhase::NotVerified:
      FPresenter->ShowMessage(this, Q(fmt::sprintf(texts::kNotVerifiedFormat, snapshot.Message)));
      break;
    case TDownloadPhase::OpenFailed:
      FPresenter->ShowMessage(
          this, Q(texts::kOpenFailed) + Q(texts::kReasonSeparator) + Q(snapshot.Message));
      break;
    default: break;
  }
}

// FDownloader stays set after closing; the destructor resets it.
void TForm1::closeEvent(QCloseEvent* aEvent) {
  // Closing in the middle stops the transfer and leaves no partial file.
  if (FDownloader) FDownloader->Cancel();
  // A result that the worker handed over just before is not shown any more.
  FFinishHandled = true;
  Timer1.stop();
  aEvent->accept();
}

bool TForm1::eventFilter(QObject* aWatched, QEvent* aEvent) {
  if (aWatched != Panel2) return QWidget::eventFilter(aWatched, aEvent);
  switch (aEvent->type()) {
    case QEvent::MouseButtonPress: {
      auto* e = static_cast<QMouseEvent*>(aEvent);
      if (e->button() != Qt::LeftButton) break;
      // Where the window system takes over the move, FDragging stays false and the branches below
      // do nothing.
      if (windowHandle() && windowHandle()->startSystemMove()) return true;
      FDragging = true;
      // Keeps the grabbed point under the cursor: a press at (500, 300) on a window at (400, 280)
      // gives (100, 20), so a move to (520, 310) puts the window at (420, 290).
      FDragOffset = e->globalPosition().toPoint() - frameGeometry().topLeft();
      return true;
    }
    case QEvent::MouseMove:
      if (FDragging) {
        move(static_cast<QMouseEvent*>(aEvent)->globalPosition().toPoint() - FDragOffset);
        return true;
      }
      break;
    case QEvent::MouseButtonRelease: FDragging = false; break;
    default: break;
  }
  return QWidget::eventFilter(aWatched, aEvent);
}

}  // namespace tarsel
