#pragma once

#include <QWidget>

#include "framework/typ/ResPath.h"

class QPushButton;
class QStackedWidget;

namespace ui {

// The resource browser: walks the business side's resource tree page by
// page, from the root. A developer tool, opened from the developer menu.
class TFormResourceList : public QWidget {
  Q_OBJECT

 public:
  // A new browser window, not modal, freed when it closes (or at the
  // latest when the program ends).
  static TFormResourceList* MakeAndShow();

  // Opens a list page or a detail page of aPath as the last page, shows it
  // and refreshes it.
  void AddAndShowPath(const vostra::IResPath& aPath);
  void AddAndShowPathDetail(const vostra::IResPath& aPath);

  // "返回": closes the last page while more than one is open.
  QPushButton* btn1 = nullptr;
  // "刷新": refreshes the page shown.
  QPushButton* btn2 = nullptr;
  // The pages; the last one is shown.
  QStackedWidget* tbc1 = nullptr;

 protected:
  void showEvent(QShowEvent* aEvent) override;

 private:
  TFormResourceList();

  void AddPage(QWidget* aPage);
  void btn1Click();
  void btn2Click();
};

}  // namespace ui
