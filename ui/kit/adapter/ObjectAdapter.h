#pragma once

#include <QString>

#include "framework/arc/ArcObject.h"
#include "framework/manager/ResVisitor.h"
#include "framework/manager/TitlePrintable.h"
#include "ui/kit/adapter/List.h"

namespace ui {

// Knows the rows of a list: how many, which object each shows, its title and
// subtitle, and how its row item is made and filled. Subclasses give the
// rows; an item delegate lets a screen make and fill its own row items.
// Main thread only.
class TObjectAdapter : public vostra::TArcObject {
 public:
  // Makes and fills a screen's own row items.
  class IItemDelegate : public virtual vostra::IArcObject {
   public:
    // The row item for aObject, added to aList; nil when the delegate makes none.
    virtual vostra::Ref<IAdapterItem> CreateItem(
        const vostra::Ref<IAdapterList>& aList, const vostra::Ref<vostra::IArcObject>& aObject) = 0;
    // Fills the item; false leaves it to the adapter's own filling.
    virtual bool UpdateItem(const vostra::Ref<vostra::IArcObject>& aObject,
                            const vostra::Ref<IAdapterItem>& aItem) = 0;
  };

  // A delegate that adds the item its DescribeItem describes and leaves the
  // filling to the adapter.
  class TItemDelegateBase : public vostra::TArcObject, public virtual IItemDelegate {
   public:
    vostra::Ref<IAdapterItem> CreateItem(const vostra::Ref<IAdapterList>& aList,
                                         const vostra::Ref<vostra::IArcObject>& aObject) override;
    bool UpdateItem(const vostra::Ref<vostra::IArcObject>& aObject,
                    const vostra::Ref<IAdapterItem>& aItem) override;
    // The row item for aObject; false (nil class, height -1, no style name,
    // aitDefalut) when it has none.
    virtual bool DescribeItem(const vostra::Ref<vostra::IArcObject>& aObject,
                              TAdapterItemClass& aItemClass, int& aItemHeight,
                              QString& aItemStyleName, TAdapterItemType& aItemType);
  };

  // The "more" row of a visitor that has more items.
  class IMoreObject : public virtual vostra::ITitlePrintable {
   public:
    virtual vostra::Ref<vostra::IResVisitor> RelatedObject() = 0;
  };

  class TMoreObject : public vostra::TArcObject, public virtual IMoreObject {
   public:
    explicit TMoreObject(vostra::Ref<vostra::IResVisitor> aRelatedObject)
        : FRelatedObject(std::move(aRelatedObject)) {}
    // "……".
    std::string TitleString() override;
    vostra::Ref<vostra::IResVisitor> RelatedObject() override { return FRelatedObject; }

   private:
    vostra::Ref<vostra::IResVisitor> FRelatedObject;
  };

  const vostra::Ref<IItemDelegate>& ItemDelegate() const { return FItemDelegate; }
  void SetItemDelegate(vostra::Ref<IItemDelegate> aValue) { FItemDelegate = std::move(aValue); }
  const TAdapterItemClass& ItemClass() const { return FItemClass; }
  void SetItemClass(TAdapterItemClass aValue) { FItemClass = std::move(aValue); }
  TAdapterItemType ItemType() const { return FItemType; }
  void SetItemType(TAdapterItemType aValue) { FItemType = aValue; }
  const QString& ItemStyleName() const { return FItemStyleName; }
  void SetItemStyleName(QString aValue) { FItemStyleName = std::move(aValue); }
  // -1: the kind's own height.
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int aValue) { FItemHeight = aValue; }

  // ObjectTitle.
  virtual QString TitleOf(const vostra::Ref<vostra::IArcObject>& aObject);
  // Empty.
  virtual QString SubTitleOf(const vostra::Ref<vostra::IArcObject>& aObject);
  // The object's TitleString when it is printable, else its object's text;
  // empty for nil.
  static QString ObjectTitle(const vostra::Ref<vostra::IArcObject>& aObject);
  virtual int GetRowCount();
  // Makes or reuses the row item of aRow in aList and fills it: an existing
  // row keeps its item (a row is redrawn so); a new one comes from the
  // delegate, or, when the delegate makes none, from the adapter's item
  // settings. Raises "无法获取列表项" when there is no item.
  virtual void ReplaceItem(const vostra::Ref<IAdapterList>& aList, int aRow);
  // Adds the row item of aRow at the end of aList, as ReplaceItem makes a
  // new one, without filling it.
  void AddRowItem(const vostra::Ref<IAdapterList>& aList, int aRow);
  // The object of a row; nil by default.
  virtual vostra::Ref<vostra::IArcObject> GetItem(int aRow);

  // Sets the item's text and subtext to the object's title and subtitle.
  void DefaultUpdateItem(const vostra::Ref<vostra::IArcObject>& aObject,
                         const vostra::Ref<IAdapterItem>& aItem);

 protected:
  ~TObjectAdapter() override = default;

 private:
  vostra::Ref<IAdapterItem> NewItem(const vostra::Ref<IAdapterList>& aList,
                                    const vostra::Ref<vostra::IArcObject>& aObject);

  vostra::Ref<IItemDelegate> FItemDelegate;
  TAdapterItemClass FItemClass;
  TAdapterItemType FItemType = aitDefalut;
  QString FItemStyleName;
  int FItemHeight = -1;
};

using IObjectAdapter = vostra::Ref<TObjectAdapter>;

}  // namespace ui
