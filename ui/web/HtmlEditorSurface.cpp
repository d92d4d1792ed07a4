/*
 * Runs an HTML editor on a browser view and keeps its operations in step with document loading.
 * Loads, scripts, HTML reads and edit actions pass through WhenLoaded, which runs them at once or,
 * while FLoading is set, queues them in FPending. LoadFinished clears the flag, restores design
 * mode, replays the queue in order and then calls the loaded hook. Paste keys and Ctrl+clicks are
 * caught by an event filter on the view's focus proxy.
 */
#include "ui/web/HtmlEditorSurface.h"

#include <QAction>
#include <QChildEvent>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QWebEngineScript>

#include "ui/web/MailWebPage.h"
#include "ui/web/WebHost.h"

namespace ui {

namespace {

QWebEnginePage::WebAction PageAction(TEditAction aAction) {
  switch (aAction) {
    case TEditAction::Undo: return QWebEnginePage::Undo;
    case TEditAction::Redo: return QWebEnginePage::Redo;
    case TEditAction::Cut: return QWebEnginePage::Cut;
    case TEditAction::Copy: return QWebEnginePage::Copy;
    case TEditAction::Paste: return QWebEnginePage::Paste;
    case TEditAction::SelectAll: return QWebEnginePage::SelectAll;
  }
  return QWebEnginePage::NoWebAction;
}

}  // namespace

// The true lets documents from local files request remote URLs at all; the page's interceptor
// still narrows them to aRemotePrefix.
THtmlEditorSurface::THtmlEditorSurface(const QUrl& aRemotePrefix, QWidget* aParent)
    : QWebEngineView(aParent), FPage(new TMailWebPage(aRemotePrefix, true, this)) {
  setObjectName("HtmlEditorSurface");
  setAccessibleName("HtmlEditorSurface");
  setPage(FPage);
  connect(FPage, &QWebEnginePage::loadFinished, this, [this](bool aOk) { LoadFinished(aOk); });
}

// FAlive goes false first because deleting the page can still deliver outstanding script and HTML
// callbacks, which must find the flag cleared.
THtmlEditorSurface::~THtmlEditorSurface() {
  *FAlive = false;
  if (FFocusProxy) FFocusProxy->removeEventFilter(this);
  // The page goes while the view still stands; its profile use with it.
  delete FPage;
}

void THtmlEditorSurface::LoadFile(const std::filesystem::path& aFile) {
  WhenLoaded([this, aFile] {
    // Set before the page starts loading, so that whatever is asked for next queues for the new
    // document.
    LoadStarted();
    FPage->LoadFile(aFile);
  });
}

void THtmlEditorSurface::LoadHtml(const QString& aHtml) {
  WhenLoaded([this, aHtml] {
    LoadStarted();
    FPage->LoadHtml(aHtml);
  });
}

void THtmlEditorSurface::SetDesignMode(bool aOn) {
  FDesignMode = aOn;
  RunScript(aOn ? "document.designMode = 'on';" : "document.designMode = 'off';");
}

void THtmlEditorSurface::RunScript(const QString& aScript, TResultProc aResult) {
  WhenLoaded([this, aScript, result = std::move(aResult)] {
    if (!result) {
      FPage->runJavaScript(aScript, QWebEngineScript::ApplicationWorld);
      return;
    }
    FPage->runJavaScript(aScript, QWebEngineScript::ApplicationWorld,
                         [alive = FAlive, result](const QVariant& aValue) {
                           if (*alive) result(aValue);
                         });
  });
}

void THtmlEditorSurface::ToHtml(THtmlProc aResult) {
  WhenLoaded([this, result = std::move(aResult)] {
    FPage->toHtml([alive = FAlive, result](const QString& aHtml) {
      if (*alive && result) result(aHtml);
    });
  });
}

void THtmlEditorSurface::SetUserStyleSheet(const QString& aCss) {
  FPage->SetUserStyleSheet(aCss);
  // The page's script reaches later documents; the one shown gets the rules now.
  RunScript(TMailWebPage::UserStyleSource(aCss));
}

void THtmlEditorSurface::FocusBody() {
  setFocus(Qt::OtherFocusReason);
  RunScript("if (document.body) document.body.focus();");
}

bool THtmlEditorSurface::EditActionEnabled(TEditAction aAction) {
  switch (aAction) {
    case TEditAction::Cut:
    case TEditAction::Copy: return FPage->hasSelection();
    case TEditAction::Paste: {
      const QMimeData* data = QGuiApplication::clipboard()->mimeData();
      return data && !data->formats().isEmpty();
    }
    default: return true;
  }
}

void THtmlEditorSurface::TriggerEditAction(TEditAction aAction) {
  WhenLoaded([this, aAction] { FPage->triggerAction(PageAction(aAction)); });
}

bool THtmlEditorSurface::event(QEvent* aEvent) {
  if (aEvent->type() == QEvent::ChildAdded || aEvent->type() == QEvent::ChildPolished)
    WatchFocusProxy();
  return QWebEngineView::event(aEvent);
}

bool THtmlEditorSurface::eventFilter(QObject* aWatched, QEvent* aEvent) {
  if (aWatched == FFocusProxy) {
    if (aEvent->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(aEvent);
      // Returning true swallows the key, so the engine does not paste as well; if the hook is
      // unset or returns false, the key goes on to the engine.
      if (key->matches(QKeySequence::Paste) && FPasteHook && FPasteHook()) return true;
    } else if (aEvent->type() == QEvent::MouseButtonPress) {
      auto* mouse = static_cast<QMouseEvent*>(aEvent);
      // Design mode takes plain clicks on links for editing.
      if (mouse->button() == Qt::LeftButton && (mouse->modifiers() & Qt::ControlModifier))
        OpenLinkAt(FFocusProxy->mapTo(this, mouse->position().toPoint()));
    }
  }
  return QWebEngineView::eventFilter(aWatched, aEvent);
}

void THtmlEditorSurface::contextMenuEvent(QContextMenuEvent* aEvent) {
  // No browser menu: it would offer navigation, the source and the inspector.
  if (FContextMenuHook && FContextMenuHook(aEvent->globalPos()))
    aEvent->accept();
  else
    aEvent->ignore();
}

void THtmlEditorSurface::WhenLoaded(std::function<void()> aStep) {
  if (FLoading)
    FPending.push_back(std::move(aStep));
  else
    aStep();
}

void THtmlEditorSurface::LoadStarted() { FLoading = true; }

void THtmlEditorSurface::LoadFinished(bool aOk) {
  FLoading = false;
  WatchFocusProxy();
  // Design mode belongs to a document, so each new one needs it again, ahead of the queued steps
  // that may rely on it.
  if (FDesignMode)
    FPage->runJavaScript("document.designMode = 'on';", QWebEngineScript::ApplicationWorld);
  // The queue is moved out because a step that starts a load makes later WhenLoaded calls append
  // to FPending during this loop.
  std::vector<std::function<void()>> pending = std::move(FPending);
  FPending.clear();
  for (std::size_t i = 0; i < pending.size(); ++i) {
    pending[i]();
    // A step loaded another document: the rest waits for that one.
    if (FLoading) {
      // With steps A, load, B queued, A and the load run and B returns to the front of FPending,
      // before anything the load step queued itself. The loaded hook is skipped for this document
      // and fires after the last one.
      FPending.insert(FPending.begin(), std::make_move_iterator(pending.begin() + i + 1),
                      std::make_move_iterator(pending.end()));
      return;
    }
  }
  if (FLoadedHook) FLoadedHook(aOk);
}

void THtmlEditorSurface::OpenLinkAt(const QPoint& aPos) {
  // elementFromPoint expects CSS pixels, so view coordinates are divided by the zoom: x = 300 at
  // zoom 1.5 asks for 200.
  const double zoom = zoomFactor() > 0 ? zoomFactor() : 1.0;
  const QString script =
      QStringLiteral(
          "(function(x, y) {"
          "  for (var e = document.elementFromPoint(x, y); e; e = e.parentElement)"
          "    if (e.tagName === 'A' && e.href) return e.href;"
          "  return '';"
          "})(%1, %2)")
          .arg(aPos.x() / zoom)
          .arg(aPos.y() / zoom);
  RunScript(script, [](const QVariant& aHref) {
    const QString href = aHref.toString();
    if (!href.isEmpty()) WebHost().OpenUrl(href);
  });
}

void THtmlEditorSurface::WatchFocusProxy() {
  QWidget* proxy = focusProxy();
  // An unchanged proxy keeps its filter. FFocusProxy is a QPointer, so it reads null once the old
  // widget is destroyed.
  if (!proxy || proxy == FFocusProxy) return;
  if (FFocusProxy) FFocusProxy->removeEventFilter(this);
  FFocusProxy = proxy;
  proxy->installEventFilter(this);
}

}  // namespace ui
