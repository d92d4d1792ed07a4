#include "ui/web/HtmlViewSurface.h"

#include <QWebEngineScript>

#include "ui/web/MailWebPage.h"
#include "ui/web/WebHost.h"

namespace ui {

THtmlViewSurface::THtmlViewSurface(QWidget* aParent)
    : QWebEngineView(aParent), FPage(new TMailWebPage(QUrl(), false, this)) {
  setObjectName("HtmlViewSurface");
  setAccessibleName("HtmlViewSurface");
  setContextMenuPolicy(Qt::NoContextMenu);
  setPage(FPage);
  connect(FPage, &QWebEnginePage::loadFinished, this, [this](bool aOk) {
    // Each document gets the rules once it has loaded, before anyone hears
    // of it: rules adopted while a document of a data: URL is being made do
    // not apply to it.
    if (!FUserCss.isEmpty())
      FPage->runJavaScript(TMailWebPage::UserStyleSource(FUserCss),
                           QWebEngineScript::ApplicationWorld);
    if (FLoadedHook) FLoadedHook(aOk);
  });
}

THtmlViewSurface::~THtmlViewSurface() {
  // The page goes while the view still stands; its interceptor and its use
  // of the profile with it.
  delete FPage;
}

void THtmlViewSurface::LoadFile(const std::filesystem::path& aFile) { FPage->LoadFile(aFile); }

void THtmlViewSurface::LoadString(const QString& aHtml) {
  const QByteArray bytes = aHtml.toUtf8();
  if (bytes.size() <= kMaxInlineHtmlBytes) {
    FPage->LoadHtml(aHtml);
    return;
  }
  const QString file = WebHost().WriteTempFile("message.html", bytes);
  if (file.isEmpty()) {
    WebHost().LogDebug("view: a long text could not be written; an empty page shows");
    FPage->LoadHtml(QString());
    return;
  }
  FPage->LoadFile(file.toStdString());
}

void THtmlViewSurface::SetUserCss(const QString& aCss) {
  FUserCss = aCss;
  FPage->runJavaScript(TMailWebPage::UserStyleSource(aCss), QWebEngineScript::ApplicationWorld);
}

}  // namespace ui
