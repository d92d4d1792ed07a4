/*
 * Decides for each request of a mail page whether it may load, and blocks and logs the rest.
 * Admits tests the cheap cases first: data: URLs, then local files, then the remote prefix by
 * scheme, host, port and folder.
 */
#include "ui/web/MailRequestInterceptor.h"

#include <QDir>

#include "ui/web/WebHost.h"

namespace ui {

namespace {

// The path as the server sees it: percent-decoded, dot segments resolved.
QString CleanPath(const QUrl& aUrl) { return QDir::cleanPath(aUrl.path(QUrl::FullyDecoded)); }

bool IsHttp(const QUrl& aUrl) { return aUrl.scheme() == "http" || aUrl.scheme() == "https"; }

}  // namespace

TMailRequestInterceptor::TMailRequestInterceptor(const QUrl& aRemotePrefix, QObject* aParent)
    : QWebEngineUrlRequestInterceptor(aParent), FRemotePrefix(aRemotePrefix) {}

void TMailRequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo& aInfo) {
  if (Admits(aInfo.requestUrl())) return;
  aInfo.block(true);
  // Scheme and host only: links may carry tokens.
  WebHost().LogDebug("mail page: blocked a " + aInfo.requestUrl().scheme().toStdString() +
                     " load from '" + aInfo.requestUrl().host().toStdString() + "'");
}

bool TMailRequestInterceptor::Admits(const QUrl& aUrl) const {
  if (aUrl.scheme() == "data") return true;
  if (aUrl.isLocalFile()) return WebHost().HoldsTempFile(aUrl.toLocalFile());
  if (!FRemotePrefix.isValid() || FRemotePrefix.isEmpty() || !IsHttp(aUrl)) return false;
  if (aUrl.scheme() != FRemotePrefix.scheme() || !aUrl.userInfo().isEmpty() ||
      aUrl.host().compare(FRemotePrefix.host(), Qt::CaseInsensitive) != 0 ||
      aUrl.port(aUrl.scheme() == "https" ? 443 : 80) !=
          FRemotePrefix.port(FRemotePrefix.scheme() == "https" ? 443 : 80))
    return false;
  QString folder = CleanPath(FRemotePrefix);
  // cleanPath drops a trailing slash; putting it back makes the match end at a folder boundary, so
  // the prefix /icons admits /icons/a.png but not /icons2/a.png.
  if (!folder.endsWith('/')) folder += '/';
  return CleanPath(aUrl).startsWith(folder);
}

}  // namespace ui
