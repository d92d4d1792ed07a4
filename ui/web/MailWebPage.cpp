#include "ui/web/MailWebPage.h"

#include <QFileInfo>
#include <QWebEngineSettings>

#include "ui/web/WebHost.h"

namespace ui {

TMailWebPage::TMailWebPage(const QUrl& aRemotePrefix, bool aRemoteFromLocal, QObject* aParent)
    : QWebEnginePage(TMailWebProfileUse::Profile(), aParent), FInterceptor(aRemotePrefix) {
  QWebEngineSettings* settings = this->settings();
  settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
  settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
  settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
  settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
  settings->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, aRemoteFromLocal);
  setUrlRequestInterceptor(&FInterceptor);
}

TMailWebPage::~TMailWebPage() { setUrlRequestInterceptor(nullptr); }

void TMailWebPage::LoadFile(const std::filesystem::path& aFile) {
  const QUrl url = QUrl::fromLocalFile(QFileInfo(aFile).filePath());
  StartOwnLoad(url);
  load(url);
}

void TMailWebPage::LoadHtml(const QString& aHtml) {
  // The engine navigates to a data: URL that carries the text.
  StartOwnLoad(QUrl("data:"));
  setHtml(aHtml, QUrl());
}

void TMailWebPage::StartOwnLoad(const QUrl& aUrl) { FOwnLoad = aUrl; }

bool TMailWebPage::acceptNavigationRequest(const QUrl& aUrl, NavigationType aType,
                                           bool aIsMainFrame) {
  if (aIsMainFrame && aType == NavigationTypeTyped && !FOwnLoad.isEmpty()) {
    const bool own = FOwnLoad.scheme() == "data" ? aUrl.scheme() == "data" : aUrl == FOwnLoad;
    if (own) {
      FOwnLoad.clear();
      return true;
    }
  }
  if (aType == NavigationTypeLinkClicked) {
    const QString scheme = aUrl.scheme();
    if (scheme == "http" || scheme == "https" || scheme == "mailto") {
      WebHost().OpenUrl(aUrl.toString(QUrl::FullyEncoded));
      return false;
    }
  }
  WebHost().LogDebug("mail page: refused a navigation to a " + aUrl.scheme().toStdString() +
                     " address");
  return false;
}

}  // namespace ui
