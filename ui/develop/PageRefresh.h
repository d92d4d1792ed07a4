#pragma once

#include <QPointer>
#include <QWidget>

#include "framework/error/Error.h"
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
  // A request's data as T; nil, with ecParamError set, for data of another kind.
  template <class T>
  static vostra::Ref<T> DataOf(const vostra::Ref<vostra::IArcObject>& aData,
                               vostra::PtrError aError) {
    vostra::Ref<T> data = vostra::RefCast<T>(aData);
    if (!data) vostra::TError::SetError(aError, vostra::TError::Make(vostra::ecParamError));
    return data;
  }

 private:
  QPointer<QWidget> FOwner;
  int FVersion = 1;
};

}  // namespace ui
