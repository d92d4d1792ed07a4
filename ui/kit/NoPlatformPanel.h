#pragma once

#include <QWidget>

class QHBoxLayout;
class QPushButton;

namespace ui {

// The panel that takes a tab's place while the user has nothing to show in
// it yet: a title, a hint that ends in a link to the online service, and a
// row of buttons that offer what is missing. The style sheet knows its parts
// by the style names "NoPlatform", "NoPlatformTitle" and "NoPlatformHint";
// each tab names the panel and its controls as its own.
class TNoPlatformPanel : public QWidget {
 public:
  struct TSetup {
    const char* ObjectName;
    const char* Title;
    const char* Hint;
    // The object name of the link to the online service.
    const char* LinkName;
    // Object names of the title and the hint, where a tab names them.
    const char* TitleName = nullptr;
    const char* HintName = nullptr;
  };

  TNoPlatformPanel(QWidget* aParent, const TSetup& aSetup);

  QPushButton* Link() const { return FLink; }
  // Adds a button named aObjectName of style aStyleName at the end of the
  // centred button row.
  QPushButton* AddButton(const char* aObjectName, const char* aText, const char* aStyleName);

 private:
  QPushButton* FLink = nullptr;
  QHBoxLayout* FButtons = nullptr;
};

}  // namespace ui
