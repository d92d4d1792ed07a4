#pragma once

#include <QPoint>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "framework/core/Ref.h"
#include "updater/app/MessagePresenter.h"
#include "updater/core/SetupLauncher.h"
#include "updater/core/UpgradeDownloader.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace tarsel {

// The updater's one window: reads the job beside the program when first
// shown, downloads on a worker, shows the progress and closes when done.
class TForm1 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm1(std::unique_ptr<IMessagePresenter> aPresenter = nullptr,
                  vostra::Ref<ISetupLauncher> aLauncher = nullptr, QWidget* aParent = nullptr);
  ~TForm1() override;

  QProgressBar* ProgressBar1 = nullptr;
  QLabel* Text1 = nullptr;
  QLabel* Text2 = nullptr;
  QPushButton* BtnClose = nullptr;
  QPushButton* BtnTopClose = nullptr;
  QPushButton* BtnMin = nullptr;
  QWidget* Panel2 = nullptr;
  QTimer Timer1;

  // Nil before the job was read and after the window closed.
  const TUpgradeDownloader* Downloader() const { return FDownloader.get(); }

 protected:
  void showEvent(QShowEvent* aEvent) override;
  void closeEvent(QCloseEvent* aEvent) override;
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

 private:
  void FormShow();
  void Timer1Timer();
  void DownloadFinished();
  void ShowProgress(const TDownloadSnapshot& aSnapshot);

  std::unique_ptr<IMessagePresenter> FPresenter;
  vostra::Ref<ISetupLauncher> FLauncher;
  std::unique_ptr<TUpgradeDownloader> FDownloader;
  bool FShown = false;
  bool FFinishHandled = false;
  // Drag of the title bar where the window system cannot move the window itself.
  bool FDragging = false;
  QPoint FDragOffset;
};

}  // namespace tarsel
