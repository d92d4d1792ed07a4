#pragma once

#include <QPointer>
#include <QWidget>

#include "ui/kit/Refresh.h"

namespace ui {

// The refresh of one page of the resource browser. Versions count up from 1;
// the page's update and complete hooks act only for the current version
// while the page is attached, so a late answer never reaches a page that
// was refreshed again or closed.
class TPageRefresh : public TRefreshBase {
 public:
  explicit TPageRefresh(QWidget* aOwner) : FOwner(aOwner) {}

  void ClearOwner() override { FOwner = nullptr; }
  int Version() const { return FVersion; }

 protected:
  int NextVersion() override { return ++FVersion; }
  // The window that holds the page, so the overlay covers it; none for a
  // page that is a window of its own or gone.
  THudTarget GetHud() override;
  // The page, while it is attached and aVersion is the current one; nil
  // otherwise.
  QWidget* CurrentOwner(int aVersion) const;
  QWidget* Owner() const { return FOwner; }

 private:
  QPointer<QWidget> FOwner;
  int FVersion = 1;
};

}  // namespace ui
