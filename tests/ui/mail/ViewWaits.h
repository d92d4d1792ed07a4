#pragma once

#include <QString>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <optional>

#include "tests/ui/mail/SurfaceWaits.h"
#include "ui/mail/HtmlViewSurface.h"

namespace orvane::test {

// The value of aScript in the application's world of the view's page (the
// document's own scripts are off); invalid after the time-out.
inline QVariant EvaluateView(ui::IHtmlViewSurface& aSurface, const QString& aScript) {
  auto* view = qobject_cast<QWebEngineView*>(aSurface.Widget());
  if (!view) return QVariant();
  std::optional<QVariant> result;
  view->page()->runJavaScript(aScript, QWebEngineScript::ApplicationWorld,
                              [&result](const QVariant& aValue) { result = aValue; });
  if (!WaitFor([&] { return result.has_value(); })) return QVariant();
  return *result;
}

// Waits until aScript is true in the document shown.
inline bool WaitView(ui::IHtmlViewSurface& aSurface, const QString& aScript) {
  return WaitFor([&] { return EvaluateView(aSurface, aScript).toBool(); });
}

}  // namespace orvane::test
