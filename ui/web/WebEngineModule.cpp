/*
 * Creates the web widgets behind the module interface, handing the caller's parent widget on to
 * each. SetHost stores a plain pointer for the web code, so a host must stay alive until another
 * pointer, or null, replaces it.
 */
#include "ui/web/WebEngineModule.h"

#include <QWebEngineSettings>
#include <QWebEngineView>

#include "ui/web/HtmlEditorSurface.h"
#include "ui/web/HtmlViewSurface.h"
#include "ui/web/RegisterPage.h"
#include "ui/web/WebHost.h"

namespace ui {

void TWebEngineModule::SetHost(IWebHost* aHost) { SetWebHost(aHost); }

QWidget* TWebEngineModule::CreateView(QWidget* aParent) {
  // Without a profile argument the view runs on the engine's default profile, not on the shared
  // mail profile.
  auto* view = new QWebEngineView(aParent);
  // These settings belong to the view's current page; giving the view another page would lose
  // them.
  QWebEngineSettings* settings = view->settings();
  // HTML from buyers never runs scripts, nor reaches out from local content.
  settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
  settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
  return view;
}

IHtmlEditorSurface* TWebEngineModule::CreateHtmlEditorSurface(const QUrl& aRemotePrefix,
                                                              QWidget* aParent) {
  return new THtmlEditorSurface(aRemotePrefix, aParent);
}

IRegisterView* TWebEngineModule::CreateRegisterView(const QUrl& aHome,
                                                    std::function<void(const QString&)> aOnComplete,
                                                    std::function<void(const QUrl&)> aOnOutside,
                                                    QWidget* aParent) {
  return new TRegisterView(aHome, std::move(aOnComplete), std::move(aOnOutside), aParent);
}

IHtmlViewSurface* TWebEngineModule::CreateHtmlViewSurface(QWidget* aParent) {
  return new THtmlViewSurface(aParent);
}

// The function-local static is made on the first call and shared by later ones; callers must not
// delete it.
TWebEngineModule& LinkedWebModule() {
  static TWebEngineModule module;
  return module;
}

}  // namespace ui
