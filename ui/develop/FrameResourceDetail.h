#pragma once

#include <QWidget>

#include <string>

#include "framework/arc/ArcObject.h"
#include "framework/typ/ResPath.h"

class QLabel;
class QPlainTextEdit;

namespace ui {

// A page of the resource browser showing one record: its full title and
// its detail text.
class TFrameResourceDetail : public QWidget {
  Q_OBJECT

 public:
  // What a refresh of the page loads on the worker.
  class TRefreshData : public vostra::TArcObject {
   public:
    explicit TRefreshData(vostra::IResPath aPath) : FPath(std::move(aPath)) {}
    const vostra::IResPath& Path() const { return FPath; }

    std::string Title;
    std::string Detail;

   private:
    vostra::IResPath FPath;
  };

  // A page for aPath, its design size 326 x 500; not yet refreshed.
  static TFrameResourceDetail* CreateWithPath(QWidget* aOwner, const vostra::IResPath& aPath);
  ~TFrameResourceDetail() override;

  // Loads the record anew under the overlay "刷新中…".
  void RefreshDetail();

  const vostra::IResPath& Path() const { return FPath; }
  QLabel* lbl1 = nullptr;
  QPlainTextEdit* mmo1 = nullptr;

 private:
  class TRefresh;

  TFrameResourceDetail(QWidget* aOwner, vostra::IResPath aPath);

  vostra::IResPath FPath;
  vostra::Ref<TRefresh> FRefresh;
};

}  // namespace ui
