/*
 * Shows one site in a view with a memory-only profile and hands the page's plain text to a
 * callback whenever a load ends. Open loads the home address; navigations the engine asks about
 * pass through acceptNavigationRequest, which admits the home scheme, host and port and refuses
 * the rest.
 */
#include "ui/web/RegisterPage.h"

#include <QPointer>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include "ui/web/WebHost.h"

namespace ui {

namespace {

// A URL without a port gets its scheme's default, so https without a port equals https with 443;
// schemes other than https fall back to 80.
int PortOf(const QUrl& aUrl) { return aUrl.port(aUrl.scheme() == "https" ? 443 : 80); }

}  // namespace

TRegisterPage::TRegisterPage(QWebEngineProfile* aProfile, const QUrl& aHome,
                             IRegisterView::TOpenOutside aOnOutside, QObject* aParent)
    : QWebEnginePage(aProfile, aParent), FHome(aHome), FOnOutside(std::move(aOnOutside)) {
  QWebEngineSettings* settings = this->settings();
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
  settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
  settings->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
  // The request is not given a page to open in, so no window appears; even a home address goes
  // outside this way.
  connect(this, &QWebEnginePage::newWindowRequested, this,
          [this](QWebEngineNewWindowRequest& aRequest) { FOnOutside(aRequest.requestedUrl()); });
}

bool TRegisterPage::IsHome(const QUrl& aUrl) const {
  return aUrl.scheme().compare(FHome.scheme(), Qt::CaseInsensitive) == 0 &&
         aUrl.host().compare(FHome.host(), Qt::CaseInsensitive) == 0 &&
         PortOf(aUrl) == PortOf(FHome);
}

bool TRegisterPage::acceptNavigationRequest(const QUrl& aUrl, NavigationType aType,
                                            bool aIsMainFrame) {
  if (IsHome(aUrl)) return true;
  // The page's own document and what its frames show stay inside; a link the
  // user follows elsewhere goes to the browser.
  if (aIsMainFrame && aType != NavigationTypeTyped) FOnOutside(aUrl);
  // Path and query are left out, so values they carry do not reach the log.
  WebHost().LogDebug("sign-up page: kept a navigation to " + aUrl.scheme().toStdString() + "://" +
                     aUrl.host().toStdString() + " from the page");
  return false;
}

TRegisterView::TRegisterView(const QUrl& aHome, TDocumentComplete aOnComplete,
                             TOpenOutside aOnOutside, QWidget* aParent)
    : QWebEngineView(aParent),
      FHome(aHome),
      FOnComplete(std::move(aOnComplete)),
      FProfile(std::make_unique<QWebEngineProfile>()) {
  setObjectName("EmbeddedWB");
  FProfile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
  FProfile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
  FProfile->setSpellCheckEnabled(false);
  setPage(new TRegisterPage(FProfile.get(), FHome, std::move(aOnOutside), this));
  setContextMenuPolicy(Qt::NoContextMenu);
  // The success flag is ignored: a failed load reports its text too.
  connect(this, &QWebEngineView::loadFinished, this, [this](bool) {
    // toPlainText answers later; the QPointer reads null once the view is gone, and the text is
    // then dropped.
    QPointer<TRegisterView> self(this);
    page()->toPlainText([self](const QString& aText) {
      if (self) self->FOnComplete(aText);
    });
  });
}

// Qt deletes children in the QObject base destructor, which runs after FProfile is destroyed; left
// to that, the page would outlive its profile.
TRegisterView::~TRegisterView() {
  // The page goes before its profile.
  delete page();
}

void TRegisterView::Open() { load(FHome); }

}  // namespace ui
