#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

#include <filesystem>

class QApplication;
class QLabel;
class QPushButton;
class QWidget;

namespace ui {

// The dynamic property that carries a control's style name; the style
// sheet selects on it ([styleLookup="DefaultRedButton"]) while the object
// name stays the control's own name, by which tests and users reach it.
inline constexpr const char* kStyleLookupProperty = "styleLookup";
// The program's style sheet in Skin/.
inline constexpr const char* kStyleSheetFile = "Orvane.qss";
// The prefix under which the style sheet names pictures of Skin/ ("skin:Close.png").
inline constexpr const char* kSkinSearchPrefix = "skin";

// Pictures and the style sheet beside the program, in its Skin/ folder.
// Every picture has a "@2x" twin for screens of double density.
class TSkin {
 public:
  TSkin() = delete;

  static std::filesystem::path Folder();
  // Gives aWidget its style name and lets the style sheet paint its background.
  static void SetStyleLookup(QWidget* aWidget, const char* aStyleName);
  // Gives a control that may be shown already a new style name, which takes
  // effect at once.
  static void Restyle(QWidget* aWidget, const char* aStyleName);
  // A label of style aStyleName that shows aText as plain text, named
  // aObjectName when one is given.
  static QLabel* StyledLabel(QWidget* aParent, const QString& aText, const char* aStyleName,
                             const char* aObjectName = nullptr);
  // A button named aObjectName of style aStyleName.
  static QPushButton* StyledButton(QWidget* aParent, const char* aObjectName, const QString& aText,
                                   const char* aStyleName);
  // A button of style aStyleName that reads as a link: no frame, the hand
  // cursor.
  static QPushButton* LinkButton(QWidget* aParent, const char* aObjectName, const QString& aText,
                                 const char* aStyleName);
  // The picture as an icon (with its "@2x" twin when there is one); null
  // when the file is missing.
  static QIcon Icon(const QString& aFileName);
  // An icon that shows aOffFile while its button is up and aOnFile while it
  // is checked (each with its "@2x" twin); a missing file leaves that state
  // empty.
  static QIcon ToggleIcon(const QString& aOffFile, const QString& aOnFile);
  // The picture at aSize logical pixels for aDevicePixelRatio; null when it
  // cannot be loaded.
  static QPixmap Pixmap(const QString& aFileName, const QSize& aSize, qreal aDevicePixelRatio);
  // Makes Skin/ known to style sheets as "skin:" and applies Orvane.qss to
  // aApp. A missing or unreadable file is logged and leaves Qt's own look.
  static bool LoadStyleSheet(QApplication& aApp);
};

}  // namespace ui
