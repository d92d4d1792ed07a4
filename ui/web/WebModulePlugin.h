#pragma once

#include <QObject>

#include "ui/web/WebEngineModule.h"

namespace ui {

// The entry of the module OrvaneWeb, the only code that links Qt WebEngine.
// The program loads it through TWebModule the first time a screen needs a
// web surface.
class TWebModulePlugin : public QObject, public TWebEngineModule {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID ORVANE_WEB_MODULE_IID)
  Q_INTERFACES(ui::IWebModule)
};

}  // namespace ui
