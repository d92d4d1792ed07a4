#pragma once

#include <QString>
#include <QUrl>
#include <QWebEnginePage>

#include <filesystem>

#include "ui/web/MailRequestInterceptor.h"
#include "ui/web/MailWebProfile.h"

namespace ui {

// A page of mail HTML on the shared mail profile: page scripts, plugins,
// windows, clipboard access, error pages and navigation on drop off; loads
// filtered by a request interceptor of its own; only its own loads
// navigate. A clicked http, https or mailto link opens in the system's
// program and the page stays. Main thread only.
class TMailWebPage : private TMailWebProfileUse, public QWebEnginePage {
 public:
  // aRemotePrefix: the one remote folder its documents may load from (empty:
  // none). aRemoteFromLocal lets a local document reach that folder at all:
  // without it the engine refuses remote loads from a file: document before
  // the interceptor sees them.
  TMailWebPage(const QUrl& aRemotePrefix, bool aRemoteFromLocal, QObject* aParent = nullptr);
  ~TMailWebPage() override;

  void LoadFile(const std::filesystem::path& aFile);
  // Loads aHtml with a base that grants nothing.
  void LoadHtml(const QString& aHtml);

  // Style rules for every later document, which the documents' HTML does
  // not carry; replaces the rules set before.
  void SetUserStyleSheet(const QString& aCss);
  // A script of the application's world that gives the document shown the
  // rules now.
  static QString UserStyleSource(const QString& aCss);

  const TMailRequestInterceptor& Interceptor() const { return FInterceptor; }

 protected:
  bool acceptNavigationRequest(const QUrl& aUrl, NavigationType aType, bool aIsMainFrame) override;

 private:
  void StartOwnLoad(const QUrl& aUrl);

  TMailRequestInterceptor FInterceptor;
  // The document of the load this page started and that has not navigated yet.
  QUrl FOwnLoad;
};

}  // namespace ui
