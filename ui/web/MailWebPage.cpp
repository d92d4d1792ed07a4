/*
 * Provides the browser page that shows mail documents with their own scripts off and navigation
 * closed. LoadFile and LoadHtml announce their address in FOwnLoad before loading, and
 * acceptNavigationRequest lets that one navigation through; web and mail links go to the host
 * instead. User style rules are injected as a script in the application world.
 */
#include "ui/web/MailWebPage.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

#include "ui/web/WebHost.h"

namespace ui {

namespace {

constexpr const char* kUserStyleScript = "orvane-user-style";

// aText as a JavaScript string literal.
QString Literal(const QString& aText) {
  // A JSON document needs an array or object at the top, so the text is wrapped in an array and
  // the brackets are cut off again: a{} becomes ["a{}"], 7 bytes, and the middle 5 are the quoted
  // literal.
  const QByteArray json = QJsonDocument(QJsonArray{aText}).toJson(QJsonDocument::Compact);
  return QString::fromUtf8(json.mid(1, json.size() - 2));
}

}  // namespace

TMailWebPage::TMailWebPage(const QUrl& aRemotePrefix, bool aRemoteFromLocal, QObject* aParent)
    : QWebEnginePage(TMailWebProfileUse::Profile(), aParent), FInterceptor(aRemotePrefix) {
  QWebEngineSettings* settings = this->settings();
  // This stops scripts of the document's own world only; runJavaScript and injected scripts in
  // ApplicationWorld still run, which the style rules depend on.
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

// FInterceptor is a member and is destroyed before the base class, which must not be left holding
// a pointer to it.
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

// Puts the rules into a style sheet of the application's world that the
// document adopts: the document's HTML never carries them.
QString TMailWebPage::UserStyleSource(const QString& aCss) {
  // The sheet is kept on the world's window object, so a second run in the same document replaces
  // its rules instead of adopting another sheet.
  return QStringLiteral(
             "(function(css) {"
             "  if (!window.__orvaneUserSheet) {"
             "    window.__orvaneUserSheet = new CSSStyleSheet();"
             "    document.adoptedStyleSheets ="
             "        document.adoptedStyleSheets.concat([window.__orvaneUserSheet]);"
             "  }"
             "  window.__orvaneUserSheet.replaceSync(css);"
             "})(%1);")
      .arg(Literal(aCss));
}

void TMailWebPage::SetUserStyleSheet(const QString& aCss) {
  QWebEngineScriptCollection& scripts = this->scripts();
  // Inserting does not replace a script of the same name, so the old one is removed first;
  // otherwise both would run in each new document.
  for (const QWebEngineScript& old : scripts.find(kUserStyleScript)) scripts.remove(old);
  QWebEngineScript script;
  script.setName(kUserStyleScript);
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setWorldId(QWebEngineScript::ApplicationWorld);
  script.setRunsOnSubFrames(false);
  script.setSourceCode(UserStyleSource(aCss));
  scripts.insert(script);
}

void TMailWebPage::StartOwnLoad(const QUrl& aUrl) { FOwnLoad = aUrl; }

bool TMailWebPage::acceptNavigationRequest(const QUrl& aUrl, NavigationType aType,
                                           bool aIsMainFrame) {
  if (aIsMainFrame && aType == NavigationTypeTyped && !FOwnLoad.isEmpty()) {
    // A data: address carries the encoded text, so only its scheme is compared; a file must match
    // the announced URL exactly. Clearing FOwnLoad makes the permission good for one navigation.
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
