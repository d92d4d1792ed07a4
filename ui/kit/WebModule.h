#pragma once

#include <QByteArray>
#include <QString>
#include <QtPlugin>

#include <functional>
#include <string>

#include "framework/error/Error.h"

class QUrl;
class QWidget;

namespace ui {

class IHtmlEditorSurface;
class IRegisterView;
class IHtmlViewSurface;

// What the web module asks of the program. The module carries none of the
// program's code (a copy of it would hold singletons of its own), so its log
// lines, the files its pages may load and the links they open go through
// here. Main thread only.
class IWebHost {
 public:
  virtual ~IWebHost() = default;

  // A line of the program's log at debug level.
  virtual void LogDebug(const std::string& aText) = 0;
  // Whether aLocalFile lies inside the mail engine's temporary folder.
  virtual bool HoldsTempFile(const QString& aLocalFile) = 0;
  // Hands an http, https or mailto link to the system, checked as every
  // link the program opens; false when it was refused or not opened.
  virtual bool OpenUrl(const QString& aUrl) = 0;
  // Writes aContent into a new file of the mail engine's temporary folder,
  // named after aName; its path, or empty when it could not be written.
  virtual QString WriteTempFile(const QString& aName, const QByteArray& aContent) = 0;
};

// What the web module offers the screens. Qt WebEngine lives in that module
// of its own, OrvaneWeb beside the program, and not in the program: loading
// the web engine's libraries would hold up every start, while only the mail
// editor, the inquiry viewer and the sign-up page need them.
class IWebModule {
 public:
  virtual ~IWebModule() = default;

  // The program's side; set before anything else is asked.
  virtual void SetHost(IWebHost* aHost) = 0;

  // A view for HTML that came from outside: page scripts do not run in it.
  // aParent owns it.
  virtual QWidget* CreateView(QWidget* aParent) = 0;
  // The mail editor's surface (ui/mail/HtmlEditorSurface.h); its documents
  // may load pictures from aRemotePrefix (empty: from no remote folder).
  // aParent owns its Widget(); deleting the surface deletes the widget.
  virtual IHtmlEditorSurface* CreateHtmlEditorSurface(const QUrl& aRemotePrefix,
                                                      QWidget* aParent) = 0;
  // The view of the sign-up page at aHome (ui/home/RegisterView.h), a child
  // of aParent named "EmbeddedWB": aOnComplete gets the plain text of each
  // document it loaded, aOnOutside each address outside aHome's site that
  // the page asked for.
  virtual IRegisterView* CreateRegisterView(const QUrl& aHome,
                                            std::function<void(const QString&)> aOnComplete,
                                            std::function<void(const QUrl&)> aOnOutside,
                                            QWidget* aParent) = 0;
  // The read-only view of mails and messages from outside
  // (ui/mail/HtmlViewSurface.h). aParent owns its Widget(); deleting the
  // surface deletes the widget.
  virtual IHtmlViewSurface* CreateHtmlViewSurface(QWidget* aParent) = 0;
};

// Loads the web module the first time it is asked for and gives it the
// program's host; later calls give the same module. Nil, with ecOtherError
// saying why, when the module is missing or is not ours; a later call tries
// again. Main thread only.
class TWebModule {
 public:
  TWebModule() = delete;

  static IWebModule* Instance(vostra::PtrError aError = nullptr);
  // The module's file without its platform suffix: OrvaneWeb in the program folder.
  static QString FileName();
  // Puts aModule in place of the one loaded from the file and gives it the
  // program's host (tests that link the web library into themselves);
  // nullptr: the file is loaded again on the next call.
  static void SetInstance(IWebModule* aModule);
};

}  // namespace ui

#define ORVANE_WEB_MODULE_IID "org.orvane.WebModule/1"
Q_DECLARE_INTERFACE(ui::IWebModule, ORVANE_WEB_MODULE_IID)
