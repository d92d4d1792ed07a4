#pragma once

#include <QObject>

#include "ui/kit/WebModule.h"

namespace ui {

// The web module itself: the only code that links Qt WebEngine. The program
// loads it through TWebModule the first time a screen needs a web surface.
class TWebEngineModule : public QObject, public IWebModule {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID ORVANE_WEB_MODULE_IID)
  Q_INTERFACES(ui::IWebModule)

 public:
  QWidget* CreateView(QWidget* aParent) override;
};

}  // namespace ui
