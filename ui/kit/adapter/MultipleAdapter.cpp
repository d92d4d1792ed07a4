/*
 * Flattens a list of objects into one run of rows. GetRowCount and GetItem both size an object
 * with RowsOf, so their row numbers agree. The total and the last row looked up are cached until
 * AddObject or ClearObject drops them, so a visitor's item count must not change in between.
 */
#include "ui/kit/adapter/MultipleAdapter.h"

#include "ui/kit/adapter/ResVisitorAdapter.h"

namespace ui {

using vostra::IArcObject;
using vostra::IResPath;
using vostra::IResVisitor;
using vostra::Ref;

namespace {

// The visitor whose items an object shows: its own, or a "more" object's.
Ref<IResVisitor> VisitorOf(const Ref<IArcObject>& aObject) {
  if (auto more = vostra::RefCast<TObjectAdapter::IMoreObject>(aObject))
    return more->RelatedObject();
  return vostra::RefCast<IResVisitor>(aObject);
}

// A visitor of 5 items takes 5 rows, the same visitor in a "more" object 6, an empty visitor none,
// and an object without visitor 1.
int RowsOf(const Ref<IArcObject>& aObject) {
  if (Ref<IResVisitor> visitor = VisitorOf(aObject))
    return visitor->Count() + (vostra::RefCast<TObjectAdapter::IMoreObject>(aObject) ? 1 : 0);
  return 1;
}

}  // namespace

void TMultipleAdapter::DropCaches() {
  FCount = -1;
  FRow = -1;
  FObject = nullptr;
}

void TMultipleAdapter::AddObject(const Ref<IArcObject>& aObject, bool aUseMore) {
  DropCaches();
  auto visitor = vostra::RefCast<IResVisitor>(aObject);
  if (aUseMore && visitor && visitor->HasMore())
    FList.push_back(vostra::MakeRef<TMoreObject>(visitor));
  else
    FList.push_back(aObject);
}

void TMultipleAdapter::ClearObject() {
  FList.clear();
  DropCaches();
}

Ref<IArcObject> TMultipleAdapter::ObjectAt(int aIndex) const {
  if (aIndex < 0 || aIndex >= ObjectCount()) return nullptr;
  const Ref<IArcObject>& object = FList[static_cast<std::size_t>(aIndex)];
  if (auto more = vostra::RefCast<IMoreObject>(object)) return more->RelatedObject();
  return object;
}

int TMultipleAdapter::GetRowCount() {
  if (FCount < 0) {
    FCount = 0;
    for (const Ref<IArcObject>& object : FList) FCount += RowsOf(object);
  }
  return FCount;
}

Ref<IArcObject> TMultipleAdapter::GetItem(int aRow) {
  if (aRow < 0) return nullptr;
  // Answers a repeated row without moving the visitor again; a row past the end is remembered as
  // nil too.
  if (aRow == FRow) return FObject;
  Ref<IArcObject> found;
  int first = 0;
  for (const Ref<IArcObject>& object : FList) {
    const int rows = RowsOf(object);
    if (aRow < first + rows) {
      Ref<IResVisitor> visitor = VisitorOf(object);
      const int offset = aRow - first;
      // With a visitor of 3 items before a "more" object of 4, row 7 has first 3 and offset 4,
      // which equals Count(), so it is the "more" object itself; row 5 is its item 2.
      if (!visitor || offset == visitor->Count())
        found = object;
      else if (visitor->Move(offset))
        found = visitor->Current();
      break;
    }
    first += rows;
  }
  FRow = aRow;
  FObject = found;
  return found;
}

IResPath TMultipleAdapter::GetPath(int aRow) {
  return vostra::RefCast<vostra::TResPath>(GetItem(aRow));
}

QString TMultipleAdapter::TitleOf(const Ref<IArcObject>& aObject) {
  return TResVisitorAdapter::PathOrObjectTitle(aObject);
}

QString TMultipleAdapter::SubTitleOf(const Ref<IArcObject>& aObject) {
  return TResVisitorAdapter::PathSubTitle(aObject);
}

}  // namespace ui
