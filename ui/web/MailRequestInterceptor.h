#pragma once

#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>

namespace ui {

// What a mail page may load: "data:" URLs, "file:" URLs of files inside the
// mail engine's temporary folder (links resolved), and URLs under one
// remote prefix (none when it is empty). Everything else is blocked, so a
// mail cannot read other local files or tell a remote server that it was
// opened. Set on one page; runs on the main thread.
class TMailRequestInterceptor : public QWebEngineUrlRequestInterceptor {
 public:
  explicit TMailRequestInterceptor(const QUrl& aRemotePrefix = {}, QObject* aParent = nullptr);

  void interceptRequest(QWebEngineUrlRequestInfo& aInfo) override;

  // The rule itself.
  bool Admits(const QUrl& aUrl) const;

 private:
  QUrl FRemotePrefix;
};

}  // namespace ui
