#pragma once

#include <QString>

#include <filesystem>
#include <functional>

class QWidget;

namespace ui {

// Where a mail or message from outside is shown, read only. Its scripts,
// plugins and event attributes never run; it loads nothing remote, and
// local files only from the mail engine's temporary folder (the mail's own
// pictures). A clicked http, https or mailto link opens in the system's
// program and the view stays on its document; other links do nothing.
// Main thread only.
class IHtmlViewSurface {
 public:
  using TLoadedHook = std::function<void(bool aOk)>;

  virtual ~IHtmlViewSurface() = default;

  // The control to place in a form.
  virtual QWidget* Widget() = 0;

  virtual void LoadFile(const std::filesystem::path& aFile) = 0;
  // Shows aHtml with a base that grants nothing. A text too long for the
  // engine to take at once goes through a file of the temporary folder.
  virtual void LoadString(const QString& aHtml) = 0;
  // Style rules for this and every later document that the document itself
  // does not carry.
  virtual void SetUserCss(const QString& aCss) = 0;
  // Called after each document has loaded (aOk false when it failed).
  virtual void SetLoadedHook(TLoadedHook aHook) = 0;
};

}  // namespace ui
