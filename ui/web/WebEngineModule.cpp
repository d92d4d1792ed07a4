#include "ui/web/WebEngineModule.h"

#include <QWebEngineSettings>
#include <QWebEngineView>

namespace ui {

QWidget* TWebEngineModule::CreateView(QWidget* aParent) {
  auto* view = new QWebEngineView(aParent);
  QWebEngineSettings* settings = view->settings();
  // HTML from buyers never runs scripts, nor reaches out from local content.
  settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
  settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
  return view;
}

}  // namespace ui
