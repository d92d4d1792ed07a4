#include "ui/kit/WebModule.h"

#include <QPluginLoader>
#include <QString>

#include "framework/log/Log.h"
#include "framework/platform/Paths.h"

namespace ui {

namespace {

// Loaded once for the life of the program: the web engine does not unload.
IWebModule* gModule = nullptr;

}  // namespace

QString TWebModule::FileName() {
  return QString::fromStdString(
      vostra::platform::PathToUtf8(vostra::platform::ProgramFolder() / "OrvaneWeb"));
}

IWebModule* TWebModule::Instance(vostra::PtrError aError) {
  if (gModule) return gModule;
  QPluginLoader loader(FileName());
  QObject* root = loader.instance();
  auto* module = root ? qobject_cast<IWebModule*>(root) : nullptr;
  if (!module) {
    const std::string why =
        root ? "OrvaneWeb is not the web module" : loader.errorString().toStdString();
    vostra::TLog::O(vostra::lolError, "web module not loaded", why);
    return vostra::TError::SetErrorResult<IWebModule*>(
        nullptr, aError, vostra::TError::Make(vostra::ecOtherError, why));
  }
  gModule = module;
  return gModule;
}

}  // namespace ui
