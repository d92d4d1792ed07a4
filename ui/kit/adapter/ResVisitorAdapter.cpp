/*
 * Presents one page of a visitor as list rows, giving the row count, the object behind a row and
 * its texts. SetVisitor decides whether an extra last row exists, and GetRowCount and GetItem both
 * go by that stored choice, so they agree on the last index.
 */
#include "ui/kit/adapter/ResVisitorAdapter.h"

#include "framework/manager/ResourceManager.h"

namespace ui {

using vostra::IArcObject;
using vostra::IResPath;
using vostra::Ref;

void TResVisitorAdapter::SetVisitor(const Ref<vostra::IResVisitor>& aVisitor, bool aUseMore) {
  FVisitor = aVisitor;
  // HasMore is asked only here, so the extra row stays or stays away until SetVisitor runs again.
  FMoreObject = aUseMore && aVisitor && aVisitor->HasMore() ? vostra::MakeRef<TMoreObject>(aVisitor)
                                                            : nullptr;
}

int TResVisitorAdapter::GetRowCount() {
  if (!FVisitor) return 0;
  return FVisitor->Count() + (FMoreObject ? 1 : 0);
}

Ref<IArcObject> TResVisitorAdapter::GetItem(int aRow) {
  if (!FVisitor) return nullptr;
  // With 20 items the extra row is row 20 of 21; it is answered before Move, which only knows the
  // visitor's own items.
  if (FMoreObject && aRow == FVisitor->Count()) return FMoreObject;
  if (!FVisitor->Move(aRow)) return nullptr;
  return FVisitor->Current();
}

IResPath TResVisitorAdapter::GetPath(int aRow) {
  return vostra::RefCast<vostra::TResPath>(GetItem(aRow));
}

QString TResVisitorAdapter::PathOrObjectTitle(const Ref<IArcObject>& aObject) {
  if (IResPath path = vostra::RefCast<vostra::TResPath>(aObject))
    return QString::fromStdString(vostra::TResourceManager::Instance()->LastTitle(path));
  return ObjectTitle(aObject);
}

QString TResVisitorAdapter::PathSubTitle(const Ref<IArcObject>& aObject) {
  IResPath path = vostra::RefCast<vostra::TResPath>(aObject);
  vostra::IResId last = path ? path->Last() : nullptr;
  return last ? QString::fromStdString(last->ToString()) : QString();
}

QString TResVisitorAdapter::TitleOf(const Ref<IArcObject>& aObject) {
  return PathOrObjectTitle(aObject);
}

QString TResVisitorAdapter::SubTitleOf(const Ref<IArcObject>& aObject) {
  return PathSubTitle(aObject);
}

}  // namespace ui
