#pragma once

#include <QString>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include "tests/support/ui/UiDriver.h"
#include "ui/mail/HtmlEditorSurface.h"

namespace orvane::test {

// aScript in the application's world of a view's page, for
// UiDriver::Evaluate and WaitScript.
inline UiDriver::ScriptRun PageScript(QWebEngineView* aView, const QString& aScript) {
  return [aView, aScript](std::function<void(const QVariant&)> aDone) {
    aView->page()->runJavaScript(aScript, QWebEngineScript::ApplicationWorld, aDone);
  };
}

// aScript in an editor surface's world.
inline UiDriver::ScriptRun SurfaceScript(ui::IHtmlEditorSurface* aSurface, const QString& aScript) {
  return [aSurface, aScript](std::function<void(const QVariant&)> aDone) {
    aSurface->RunScript(aScript, std::move(aDone));
  };
}

}  // namespace orvane::test
