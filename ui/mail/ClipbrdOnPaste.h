#pragma once

#include <QByteArray>
#include <QMimeData>
#include <QPointer>
#include <QString>

#include "ui/mail/HtmlEditorSurface.h"

namespace ui {

inline constexpr const char* kHtmlMimeType = "text/html";

// What the editor pastes: the data offered for pasting, with HTML copied
// from Office rewritten so that only the fallbacks of its vector drawings
// are left (RewriteOfficeHtml). It holds the offered data weakly: once the
// clipboard changed, it has nothing.
class TDataObject {
 public:
  explicit TDataObject(const QMimeData* pDO);

  // "text/html": the rewrite, or the offered HTML as it is when the rewrite
  // declines (UTF-8, up to a first zero byte); any other type: the offered
  // data. Both HTML texts go to the debug log.
  QByteArray GetData(const QString& aType) const;
  // Whether the system clipboard holds aFormat now.
  static bool IsDataAvailable(const QString& aFormat);

  const QMimeData* DataSource() const { return FDataSource; }

 private:
  QPointer<const QMimeData> FDataSource;
};

// Pastes the clipboard's HTML through the filter into the surface's
// document, without a clipboard header. False, and nothing done, when the
// clipboard holds no HTML: the document then pastes by itself. A paste
// never fails for the rewrite: declined HTML goes in unchanged.
bool PasteFromClipboard(IHtmlEditorSurface* aSurface);

}  // namespace ui
