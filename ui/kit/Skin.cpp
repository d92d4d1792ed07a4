/*
 * Finds pictures and the style sheet in the Skin folder beside the program and gives controls the
 * style names that the sheet selects on. The widget helpers all mark their control through
 * SetStyleLookup, and the file helpers build their paths through SkinFile. A missing picture gives
 * an empty icon or pixmap rather than an error.
 */
#include "ui/kit/Skin.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QWidget>

#include <utility>

#include "framework/log/Log.h"
#include "framework/platform/Paths.h"

namespace ui {

namespace {

QString SkinFile(const QString& aFileName) {
  return QString::fromStdString(vostra::platform::PathToUtf8(TSkin::Folder())) + "/" + aFileName;
}

}  // namespace

std::filesystem::path TSkin::Folder() { return vostra::platform::ProgramFolder() / "Skin"; }

// Setting the property does not by itself make Qt match the style sheet again, so this suits
// controls not yet polished; use Restyle for the others.
void TSkin::SetStyleLookup(QWidget* aWidget, const char* aStyleName) {
  aWidget->setProperty(kStyleLookupProperty, QString::fromUtf8(aStyleName));
  aWidget->setAttribute(Qt::WA_StyledBackground);
}

void TSkin::Restyle(QWidget* aWidget, const char* aStyleName) {
  SetStyleLookup(aWidget, aStyleName);
  // The style sheet matched the old name when the control was polished.
  aWidget->style()->unpolish(aWidget);
  aWidget->style()->polish(aWidget);
  aWidget->update();
}

QLabel* TSkin::StyledLabel(QWidget* aParent, const QString& aText, const char* aStyleName,
                           const char* aObjectName) {
  auto* label = new QLabel(aText, aParent);
  // By default a QLabel guesses the format, and text that looks like HTML would be shown as rich
  // text.
  label->setTextFormat(Qt::PlainText);
  if (aObjectName) label->setObjectName(aObjectName);
  SetStyleLookup(label, aStyleName);
  return label;
}

QPushButton* TSkin::StyledButton(QWidget* aParent, const char* aObjectName, const QString& aText,
                                 const char* aStyleName) {
  auto* button = new QPushButton(aText, aParent);
  button->setObjectName(aObjectName);
  SetStyleLookup(button, aStyleName);
  return button;
}

QPushButton* TSkin::LinkButton(QWidget* aParent, const char* aObjectName, const QString& aText,
                               const char* aStyleName) {
  QPushButton* link = StyledButton(aParent, aObjectName, aText, aStyleName);
  link->setFlat(true);
  link->setCursor(Qt::PointingHandCursor);
  return link;
}

QIcon TSkin::Icon(const QString& aFileName) {
  QString file = SkinFile(aFileName);
  // QIcon picks up the "@2x" twin by itself.
  return QFile::exists(file) ? QIcon(file) : QIcon();
}

QIcon TSkin::ToggleIcon(const QString& aOffFile, const QString& aOnFile) {
  QIcon icon;
  for (const auto& [file, state] : {std::pair{aOffFile, QIcon::Off}, std::pair{aOnFile, QIcon::On}})
    if (QString path = SkinFile(file); QFile::exists(path))
      icon.addFile(path, QSize(), QIcon::Normal, state);
  // Null when neither file exists.
  return icon;
}

QPixmap TSkin::Pixmap(const QString& aFileName, const QSize& aSize, qreal aDevicePixelRatio) {
  QIcon icon = Icon(aFileName);
  if (icon.isNull()) return {};
  // QIcon scales a bitmap down but not up: 24x24 at ratio 2 gives at most 48x48 device pixels, and
  // fewer from a smaller picture.
  return icon.pixmap(aSize, aDevicePixelRatio);
}

bool TSkin::LoadStyleSheet(QApplication& aApp) {
  // Has to come before the sheet is applied, because its "skin:" picture names are resolved
  // through this search path.
  QDir::setSearchPaths(kSkinSearchPrefix,
                       {QString::fromStdString(vostra::platform::PathToUtf8(Folder()))});
  QFile file(SkinFile(kStyleSheetFile));
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
    vostra::TLog::OFmt(vostra::lolWorn, "style sheet not loaded: %s: %s",
                       file.fileName().toStdString(), file.errorString().toStdString());
    // The application's current style sheet is left as it was; only the search path has been set.
    return false;
  }
  aApp.setStyleSheet(QString::fromUtf8(file.readAll()));
  return true;
}

}  // namespace ui
