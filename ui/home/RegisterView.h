#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

namespace ui {

// What the sign-up window asks of the view that shows the site's page (the
// web module makes it: IWebModule::CreateRegisterView). The
// view's page runs its scripts (the site's form needs them) on a browser
// profile of its own that keeps nothing on disk, and stays on the scheme,
// host and port of its home address.
class IRegisterView {
 public:
  // A document finished loading; aText is its plain text.
  using TDocumentComplete = std::function<void(const QString& aText)>;
  // The page asked for an address outside its home: a link, a form or a new
  // window that leads elsewhere.
  using TOpenOutside = std::function<void(const QUrl& aUrl)>;

  // The view's widget; its parent owns it, and with it the view.
  virtual QWidget* Widget() = 0;
  // Loads the home address.
  virtual void Open() = 0;

 protected:
  ~IRegisterView() = default;
};

}  // namespace ui
