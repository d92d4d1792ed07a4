/*
 * Feeds HTML from the system clipboard into the mail editor's document. PasteFromClipboard wraps
 * the clipboard's data in a TDataObject, whose GetData cleans and rewrites the HTML, then strips
 * the clipboard header and sends the body as an insertHTML command. A false result means that
 * nothing was inserted, so the caller can fall back to the ordinary paste.
 */
#include "ui/mail/ClipbrdOnPaste.h"

#include <QClipboard>
#include <QGuiApplication>

#include <string>
#include <string_view>

#include "framework/core/Text.h"
#include "framework/log/Log.h"
#include "ui/UiTexts.h"
#include "ui/core/OfficeHtmlRewrite.h"
#include "ui/mail/EwbEditDesignerHelper.h"

namespace ui {

namespace {

// Pasted HTML can be megabytes: the debug log keeps its start.
constexpr std::size_t kLoggedHtmlUnits = 4096;

void LogHtml(const char* aName, std::string_view aHtml) {
  if (!vostra::TLog::IsWritten(vostra::lolDebug)) return;
  std::string shown = vostra::Utf16Left(aHtml, kLoggedHtmlUnits);
  // The cut counts UTF-16 units but the sizes compared are bytes, so the note shows the full byte
  // length of what was shortened.
  if (shown.size() < aHtml.size()) shown += "... (" + std::to_string(aHtml.size()) + " bytes)";
  vostra::TLog::O(vostra::lolDebug, aName, shown);
}

std::string_view View(const QByteArray& aBytes) {
  return std::string_view(aBytes.constData(), static_cast<std::size_t>(aBytes.size()));
}

}  // namespace

TDataObject::TDataObject(const QMimeData* pDO) : FDataSource(pDO) {}

QByteArray TDataObject::GetData(const QString& aType) const {
  if (!FDataSource) return {};
  if (aType != QLatin1String(kHtmlMimeType)) return FDataSource->data(aType);
  QByteArray html = FDataSource->html().toUtf8();
  if (const qsizetype zero = html.indexOf('\0'); zero >= 0) html.truncate(zero);
  LogHtml(kLogPasteHtml, View(html));
  std::optional<std::string> rewritten = RewriteOfficeHtml(View(html));
  if (!rewritten) return html;
  LogHtml(kLogPasteFilteredHtml, *rewritten);
  return QByteArray::fromStdString(*rewritten);
}

bool TDataObject::IsDataAvailable(const QString& aFormat) {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data && data->hasFormat(aFormat);
}

bool PasteFromClipboard(IHtmlEditorSurface* aSurface) {
  if (!aSurface) return false;
  const QMimeData* source = QGuiApplication::clipboard()->mimeData();
  if (!source || !source->hasHtml()) return false;
  const QByteArray html = TDataObject(source).GetData(kHtmlMimeType);
  // The body is a view and not a copy, so html has to stay alive until the command below has made
  // its own string.
  const std::string_view body = HtmlFormatBody(View(html));
  if (body.empty()) return false;
  DesignerExecCommandWithValue(aSurface, "insertHTML", false,
                               QString::fromUtf8(body.data(), static_cast<qsizetype>(body.size())));
  return true;
}

}  // namespace ui
