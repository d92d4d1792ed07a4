#pragma once

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "framework/arc/ArcObject.h"
#include "framework/manager/ResVisitor.h"
#include "framework/manager/TitlePrintable.h"
#include "framework/typ/ResPath.h"
#include "framework/typ/ResType.h"
#include "ui/kit/Refresh.h"
#include "ui/kit/adapter/AdapterListWorker.h"
#include "ui/kit/adapter/MultipleAdapter.h"

class QListWidget;
class QListWidgetItem;
class QMenu;

namespace ui {

// Opens another page of the browser for aPath.
using TAddAndShowPathEvent = std::function<void(QObject* aSender, const vostra::IResPath& aPath)>;

// A page of the resource browser listing the children of one path, of every
// resource type: headings with the path's titles, then per type that lists
// something its title and its items, with a "more" row while there are more.
// Double click opens a child's page, a detail page or the next items; the
// right button opens the menu "详情".
class TFrameResourceList : public QWidget {
  Q_OBJECT

 public:
  // A heading row.
  class IHead : public virtual vostra::ITitlePrintable {
   public:
    // 0: the path's last title, 1: its full title, 2: its text form.
    virtual int Kind() = 0;
  };

  class THead : public vostra::TArcObject, public virtual IHead {
   public:
    THead(std::string aText, int aKind) : FText(std::move(aText)), FKind(aKind) {}
    std::string TitleString() override { return FText; }
    int Kind() override { return FKind; }

   private:
    std::string FText;
    int FKind;
  };

  // What a refresh of the page loads on the worker.
  class TRefreshData : public vostra::TArcObject {
   public:
    explicit TRefreshData(vostra::IResPath aPath) : FPath(std::move(aPath)) {
      Types.reserve(8);
      Visitors.reserve(8);
    }
    const vostra::IResPath& Path() const { return FPath; }

    // The types that listed something, and their listings, in type order.
    std::vector<vostra::Ref<vostra::IResType>> Types;
    std::vector<vostra::Ref<vostra::IResVisitor>> Visitors;
    // The path's last title, full title and text form.
    std::string LastTitle;
    std::string Title;
    std::string Text;

   private:
    vostra::IResPath FPath;
  };

  // A "more" row's load: the row, the listing it continues and, once
  // loaded, the joined listing.
  class TRefreshMoreData : public vostra::TArcObject {
   public:
    TRefreshMoreData(int aRow, TRefreshRow aItem, vostra::Ref<vostra::IResVisitor> aVisitor)
        : Row(aRow), Item(std::move(aItem)), Visitor(std::move(aVisitor)) {}

    const int Row;
    const TRefreshRow Item;
    const vostra::Ref<vostra::IResVisitor> Visitor;
    vostra::Ref<vostra::IResVisitor> MergedVisitor;
  };

  // A page for aPath, its design size 326 x 506; not yet refreshed.
  static TFrameResourceList* CreateWithPath(QWidget* aOwner, const vostra::IResPath& aPath);
  ~TFrameResourceList() override;

  // Lists the path's children anew under the overlay "刷新中…".
  void RefreshList();

  const vostra::IResPath& Path() const { return FPath; }
  QListWidget* lst1 = nullptr;
  QMenu* pm1 = nullptr;

  void SetOnAddAndShowPath(TAddAndShowPathEvent aEvent) { FOnAddAndShowPath = std::move(aEvent); }
  void SetOnAddAndShowPathDetail(TAddAndShowPathEvent aEvent) {
    FOnAddAndShowPathDetail = std::move(aEvent);
  }

  // The text of a "more" row of aVisitor: where its paging stands.
  static QString PagingText(const vostra::Ref<vostra::IResVisitor>& aVisitor);

 protected:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

 private:
  class TRefresh;
  class TDelegate;

  TFrameResourceList(QWidget* aOwner, vostra::IResPath aPath);

  void lst1DoubleClick(QListWidgetItem* aItem);
  void DetailClick();
  // Shows what a list refresh found.
  void ShowList(const TRefreshData& aData);
  // Starts loading the items after a "more" row's.
  void LoadMore(int aRow, QListWidgetItem* aItem, const vostra::Ref<vostra::IResVisitor>& aVisitor);
  // A "more" load ended: the joined listing in place of the old one, or the
  // row back as it was.
  void MoreLoaded(const TRefreshMoreData& aData);
  void AddAndShow(const TAddAndShowPathEvent& aEvent, const vostra::IResPath& aPath);

  vostra::IResPath FPath;
  IMultipleAdapter FAdapter;
  vostra::Ref<TRefresh> FRefresh;
  IAdapterListWorker FWorker;
  TAddAndShowPathEvent FOnAddAndShowPath;
  TAddAndShowPathEvent FOnAddAndShowPathDetail;
};

}  // namespace ui
