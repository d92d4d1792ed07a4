#pragma once

#include <QWebEngineView>

#include <memory>

#include "ui/mail/HtmlViewSurface.h"

namespace ui {

class TMailWebPage;

// The view on the browser engine: a mail page with no remote folder and no
// remote loads from local documents, so nothing but data: URLs and files of
// the temporary folder loads.
class THtmlViewSurface : public QWebEngineView, public IHtmlViewSurface {
  Q_OBJECT

 public:
  // The longest text, in UTF-8 bytes, that goes to the engine as it is: the
  // engine takes at most 2 MB as a data: URL, where the text stands in
  // base64 after its type.
  static constexpr qsizetype kMaxInlineHtmlBytes = (2 * 1024 * 1024 - 256) / 4 * 3;

  explicit THtmlViewSurface(QWidget* aParent = nullptr);
  ~THtmlViewSurface() override;

  QWidget* Widget() override { return this; }
  void LoadFile(const std::filesystem::path& aFile) override;
  void LoadString(const QString& aHtml) override;
  void SetUserCss(const QString& aCss) override;
  void SetLoadedHook(TLoadedHook aHook) override { FLoadedHook = std::move(aHook); }

  TMailWebPage* MailPage() const { return FPage; }

 private:
  TMailWebPage* FPage;
  TLoadedHook FLoadedHook;
  QString FUserCss;
};

}  // namespace ui
