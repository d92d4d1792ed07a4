/*
 * Default behaviour of an adapter that turns objects into list rows. ReplaceItem fetches the row's
 * object, takes the existing row or has NewItem add one, and fills it through the item delegate or
 * else from TitleOf and SubTitleOf. AddRowItem only makes the row and leaves the filling to a
 * later ReplaceItem. The base has no rows, so a subclass supplies GetRowCount and GetItem.
 */
#include "ui/kit/adapter/ObjectAdapter.h"

#include "framework/core/Exception.h"
#include "ui/UiTexts.h"

namespace ui {

using vostra::IArcObject;
using vostra::Ref;

Ref<IAdapterItem> TObjectAdapter::TItemDelegateBase::CreateItem(const Ref<IAdapterList>& aList,
                                                                const Ref<IArcObject>& aObject) {
  TAdapterItemClass itemClass;
  int height = -1;
  QString styleName;
  TAdapterItemType type = aitDefalut;
  // Nil tells NewItem to make the row from the adapter's own settings.
  if (!DescribeItem(aObject, itemClass, height, styleName, type)) return nullptr;
  return aList->AddItem(itemClass, type, styleName, height);
}

bool TObjectAdapter::TItemDelegateBase::UpdateItem(const Ref<IArcObject>&,
                                                   const Ref<IAdapterItem>&) {
  return false;
}

bool TObjectAdapter::TItemDelegateBase::DescribeItem(const Ref<IArcObject>&,
                                                     TAdapterItemClass& aItemClass,
                                                     int& aItemHeight, QString& aItemStyleName,
                                                     TAdapterItemType& aItemType) {
  aItemClass = TAdapterItemClass();
  aItemHeight = -1;
  aItemStyleName.clear();
  aItemType = aitDefalut;
  return false;
}

std::string TObjectAdapter::TMoreObject::TitleString() { return kTextMoreRow; }

QString TObjectAdapter::TitleOf(const Ref<IArcObject>& aObject) { return ObjectTitle(aObject); }

QString TObjectAdapter::ObjectTitle(const Ref<IArcObject>& aObject) {
  if (!aObject) return {};
  // A title of the object's own wins; ToString is only the fallback.
  if (auto printable = vostra::RefCast<vostra::ITitlePrintable>(aObject))
    return QString::fromStdString(printable->TitleString());
  if (vostra::TArcObject* object = aObject->GetObject())
    return QString::fromStdString(object->ToString());
  return {};
}

QString TObjectAdapter::SubTitleOf(const Ref<IArcObject>&) { return {}; }

int TObjectAdapter::GetRowCount() { return 0; }

Ref<IArcObject> TObjectAdapter::GetItem(int) { return nullptr; }

Ref<IAdapterItem> TObjectAdapter::NewItem(const Ref<IAdapterList>& aList,
                                          const Ref<IArcObject>& aObject) {
  Ref<IAdapterItem> item;
  if (FItemDelegate) item = FItemDelegate->CreateItem(aList, aObject);
  // A delegate that makes no row of its own (one that only fills rows,
  // or a "more" row it does not know) leaves the row to the adapter.
  if (!item && vostra::RefCast<IMoreObject>(aObject))
    item = aList->AddItem(FItemClass, aitSingleMiddleText, QString(), -1);
  else if (!item)
    item = aList->AddItem(FItemClass, FItemType, FItemStyleName, FItemHeight);
  if (!item) throw vostra::Exception(kTextNoListItem);
  return item;
}

void TObjectAdapter::AddRowItem(const Ref<IAdapterList>& aList, int aRow) {
  NewItem(aList, GetItem(aRow));
}

void TObjectAdapter::ReplaceItem(const Ref<IAdapterList>& aList, int aRow) {
  const Ref<IArcObject> object = GetItem(aRow);
  Ref<IAdapterItem> item;
  // With 3 rows in the list, row 1 is reused, while row 3 or row 8 is appended at index 3. New
  // rows must therefore come in order for the numbers to match.
  if (aRow < aList->Count()) {
    aList->MoveTo(aRow);
    item = aList->CurrentItem();
  } else {
    item = NewItem(aList, object);
  }
  // True from UpdateItem means the delegate has filled the row; the base one gives false, so the
  // titles are written.
  if (!FItemDelegate || !FItemDelegate->UpdateItem(object, item)) DefaultUpdateItem(object, item);
}

void TObjectAdapter::DefaultUpdateItem(const Ref<IArcObject>& aObject,
                                       const Ref<IAdapterItem>& aItem) {
  aItem->SetText(TitleOf(aObject));
  // Set even when empty, so a reused row loses the detail of its former object.
  aItem->SetSubText(SubTitleOf(aObject));
}

}  // namespace ui
