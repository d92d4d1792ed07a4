#pragma once

#include "ui/kit/WebModule.h"

namespace ui {

// The web surfaces on Qt WebEngine. The module's plugin (WebModulePlugin.h)
// is this; tests link it into themselves.
class TWebEngineModule : public IWebModule {
 public:
  void SetHost(IWebHost* aHost) override;
  QWidget* CreateView(QWidget* aParent) override;
  IHtmlEditorSurface* CreateHtmlEditorSurface(const QUrl& aRemotePrefix, QWidget* aParent) override;
  IRegisterView* CreateRegisterView(const QUrl& aHome,
                                    std::function<void(const QString&)> aOnComplete,
                                    std::function<void(const QUrl&)> aOnOutside,
                                    QWidget* aParent) override;
  IHtmlViewSurface* CreateHtmlViewSurface(QWidget* aParent) override;
};

// The one module of a test program that links the web code into itself.
TWebEngineModule& LinkedWebModule();

}  // namespace ui
