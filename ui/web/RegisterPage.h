#pragma once

#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>

#include "ui/home/RegisterView.h"

class QWebEngineProfile;

namespace ui {

// The sign-up page: its scripts run, but the page stays on the scheme, host
// and port of the address it was opened with. A link or form of the main
// frame that leads elsewhere, and a new window, go to aOnOutside instead;
// what a frame asks elsewhere is dropped. Nothing reads local files.
class TRegisterPage : public QWebEnginePage {
  Q_OBJECT

 public:
  TRegisterPage(QWebEngineProfile* aProfile, const QUrl& aHome,
                IRegisterView::TOpenOutside aOnOutside, QObject* aParent = nullptr);

  // Whether aUrl lies on the page's own scheme, host and port.
  bool IsHome(const QUrl& aUrl) const;

 protected:
  bool acceptNavigationRequest(const QUrl& aUrl, NavigationType aType, bool aIsMainFrame) override;

 private:
  QUrl FHome;
  IRegisterView::TOpenOutside FOnOutside;
};

// The view of the sign-up page on an off-the-record profile of its own,
// which outlives the page.
class TRegisterView : public QWebEngineView, public IRegisterView {
  Q_OBJECT

 public:
  TRegisterView(const QUrl& aHome, TDocumentComplete aOnComplete, TOpenOutside aOnOutside,
                QWidget* aParent);
  ~TRegisterView() override;

  QWidget* Widget() override { return this; }
  void Open() override;

 private:
  QUrl FHome;
  TDocumentComplete FOnComplete;
  std::unique_ptr<QWebEngineProfile> FProfile;
};

}  // namespace ui
