#pragma once

#include <QtPlugin>

#include "framework/error/Error.h"

class QWidget;

namespace ui {

// What the web module offers the screens. Qt WebEngine lives in that module
// of its own, OrvaneWeb beside the program, and not in the program: loading
// the web engine's libraries would hold up every start, while only the mail
// editor, the inquiry viewer and the sign-up page need them.
class IWebModule {
 public:
  virtual ~IWebModule() = default;

  // A view for HTML that came from outside: page scripts do not run in it.
  // aParent owns it.
  virtual QWidget* CreateView(QWidget* aParent) = 0;
};

// Loads the web module the first time it is asked for; later calls give the
// same module. Nil, with ecOtherError saying why, when the module is missing
// or is not ours; a later call tries again. Main thread only.
class TWebModule {
 public:
  TWebModule() = delete;

  static IWebModule* Instance(vostra::PtrError aError = nullptr);
  // The module's file without its platform suffix: OrvaneWeb in the program folder.
  static QString FileName();
};

}  // namespace ui

#define ORVANE_WEB_MODULE_IID "org.orvane.WebModule/1"
Q_DECLARE_INTERFACE(ui::IWebModule, ORVANE_WEB_MODULE_IID)
