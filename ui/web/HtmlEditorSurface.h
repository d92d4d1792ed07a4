#pragma once

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWebEngineView>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "ui/mail/HtmlEditorSurface.h"

namespace ui {

class TMailWebPage;

// The surface on the browser engine. Its page lets documents load files of
// the mail engine's temporary folder, data: URLs and the one remote folder
// given (the attachment icons); a Ctrl+click on a link, or a click that
// gets past design mode, opens an http, https or mailto link in the
// system's program and the document stays.
class THtmlEditorSurface : public QWebEngineView, public IHtmlEditorSurface {
  Q_OBJECT

 public:
  // aRemotePrefix: the remote folder documents may load pictures from
  // (empty: none).
  explicit THtmlEditorSurface(const QUrl& aRemotePrefix, QWidget* aParent = nullptr);
  ~THtmlEditorSurface() override;

  QWidget* Widget() override { return this; }
  void LoadFile(const std::filesystem::path& aFile) override;
  void LoadHtml(const QString& aHtml) override;
  void SetLoadedHook(TLoadedHook aHook) override { FLoadedHook = std::move(aHook); }
  void SetDesignMode(bool aOn) override;
  void RunScript(const QString& aScript, TResultProc aResult = {}) override;
  void ToHtml(THtmlProc aResult) override;
  void SetUserStyleSheet(const QString& aCss) override;
  void FocusBody() override;
  bool EditActionEnabled(TEditAction aAction) override;
  void TriggerEditAction(TEditAction aAction) override;
  void SetContextMenuHook(TContextMenuHook aHook) override { FContextMenuHook = std::move(aHook); }
  void SetPasteHook(TPasteHook aHook) override { FPasteHook = std::move(aHook); }

  TMailWebPage* MailPage() const { return FPage; }

 protected:
  bool event(QEvent* aEvent) override;
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;
  void contextMenuEvent(QContextMenuEvent* aEvent) override;

 private:
  // Runs aStep now, or after the document that is loading.
  void WhenLoaded(std::function<void()> aStep);
  void LoadStarted();
  void LoadFinished(bool aOk);
  // Asks the document which link lies at aPos (in the view) and opens it.
  void OpenLinkAt(const QPoint& aPos);
  void WatchFocusProxy();

  TMailWebPage* FPage;
  // Cleared when the surface goes, so late results reach nobody.
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
  bool FLoading = false;
  bool FDesignMode = false;
  std::vector<std::function<void()>> FPending;
  QPointer<QWidget> FFocusProxy;
  TLoadedHook FLoadedHook;
  TContextMenuHook FContextMenuHook;
  TPasteHook FPasteHook;
};

}  // namespace ui
