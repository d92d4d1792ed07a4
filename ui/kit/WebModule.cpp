/*
 * Loads the web module as a plugin on first demand and connects it with the program. Instance
 * returns the kept module or loads it, and SetInstance stores it and gives it the host. From then
 * on the module calls back through that one host object for logging, temporary files and links.
 */
#include "ui/kit/WebModule.h"

#include <QPluginLoader>

#include <filesystem>
#include <fstream>
#include <system_error>

#include "framework/log/Log.h"
#include "framework/platform/Paths.h"
#include "inquiry/mail/TempFileManager.h"
#include "ui/kit/UiUtils.h"

namespace ui {

namespace {

// The program's side of the web module.
class TProgramWebHost : public IWebHost {
 public:
  void LogDebug(const std::string& aText) override { vostra::TLog::O(vostra::lolDebug, aText); }

  bool HoldsTempFile(const QString& aLocalFile) override {
    const inquiry::TTempFileManager* temp = inquiry::TempFileManager();
    return temp && temp->HoldsFile(vostra::platform::PathFromUtf8(aLocalFile.toStdString()));
  }

  // Mail links are allowed here, unlike in the default of TUiUtils::OpenUrl, since pages may hold
  // them.
  bool OpenUrl(const QString& aUrl) override { return TUiUtils::OpenUrl(aUrl.toStdString(), true); }

  QString WriteTempFile(const QString& aName, const QByteArray& aContent) override {
    inquiry::TTempFileManager* temp = inquiry::TempFileManager();
    if (!temp) return {};
    const std::string name = temp->MakeTempFileName(aName.toStdString(), false);
    if (name.empty()) return {};
    const std::filesystem::path file = vostra::platform::PathFromUtf8(name);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(aContent.constData(), aContent.size());
    // Closing before the check writes out what is still buffered, so a full disk shows up here.
    // The half-written file is then removed, and the caller gets an empty path.
    out.close();
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(file, ignored);
      vostra::TLog::O(vostra::lolError, "temporary file not written", name);
      return {};
    }
    return QString::fromStdString(name);
  }
};

TProgramWebHost gHost;
// Loaded once for the life of the program: the web engine does not unload.
IWebModule* gModule = nullptr;

}  // namespace

QString TWebModule::FileName() {
  return QString::fromStdString(
      vostra::platform::PathToUtf8(vostra::platform::ProgramFolder() / "OrvaneWeb"));
}

IWebModule* TWebModule::Instance(vostra::PtrError aError) {
  if (gModule) return gModule;
  // The loader may go out of scope: without an explicit unload, Qt keeps the plugin and its root
  // object in memory.
  QPluginLoader loader(FileName());
  QObject* root = loader.instance();
  auto* module = root ? qobject_cast<IWebModule*>(root) : nullptr;
  // Covers both a file that did not load and a plugin with another interface. gModule stays null,
  // so the next call tries again.
  if (!module) {
    const std::string why =
        root ? "OrvaneWeb is not the web module" : loader.errorString().toStdString();
    vostra::TLog::O(vostra::lolError, "web module not loaded", why);
    return vostra::TError::SetErrorResult<IWebModule*>(
        nullptr, aError, vostra::TError::Make(vostra::ecOtherError, why));
  }
  SetInstance(module);
  return gModule;
}

void TWebModule::SetInstance(IWebModule* aModule) {
  gModule = aModule;
  // The module gets its host before Instance hands it to a caller.
  if (gModule) gModule->SetHost(&gHost);
}

}  // namespace ui
