#pragma once

#include <QDeadlineTimer>
#include <QString>
#include <QTest>
#include <QVariant>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>

#include "inquiry/mail/TempFileManager.h"
#include "tests/support/ui/EventLoopWait.h"
#include "ui/mail/HtmlEditorSurface.h"

namespace orvane::test {

inline constexpr int kPageTimeOutMs = 20000;

// Waits until aCondition holds (see EventLoopWait.h), by default as long as
// a page may take.
template <class F>
bool WaitFor(F aCondition) {
  return WaitFor(std::move(aCondition), kPageTimeOutMs);
}

// Loads the file and waits until the surface says it loaded; false after the
// time-out.
inline bool LoadAndWait(ui::IHtmlEditorSurface& aSurface, const std::filesystem::path& aFile) {
  std::optional<bool> loaded;
  aSurface.SetLoadedHook([&loaded](bool aOk) { loaded = aOk; });
  aSurface.LoadFile(aFile);
  const bool done = WaitFor([&] { return loaded.has_value(); }, kPageTimeOutMs);
  aSurface.SetLoadedHook(nullptr);
  return done && *loaded;
}

// The value of aScript in the editor's world.
inline QVariant Evaluate(ui::IHtmlEditorSurface& aSurface, const QString& aScript) {
  std::optional<QVariant> result;
  aSurface.RunScript(aScript, [&result](const QVariant& aValue) { result = aValue; });
  if (!WaitFor([&] { return result.has_value(); }, kPageTimeOutMs)) return QVariant();
  return *result;
}

// The document's body as HTML.
inline QString BodyHtml(ui::IHtmlEditorSurface& aSurface) {
  return Evaluate(aSurface, "document.body.innerHTML").toString();
}

// Waits until aScript evaluates to true.
inline bool WaitScript(ui::IHtmlEditorSurface& aSurface, const QString& aScript) {
  QDeadlineTimer deadline(kPageTimeOutMs);
  while (!deadline.hasExpired())
    if (Evaluate(aSurface, aScript).toBool()) return true;
  return false;
}

// Writes aContent into the mail engine's temporary folder under aName.
inline std::filesystem::path WriteTempFile(const std::string& aName, const std::string& aContent) {
  const std::filesystem::path file = inquiry::TempFileManager()->TempFolder() / aName;
  std::ofstream(file, std::ios::binary) << aContent;
  return file;
}

}  // namespace orvane::test
