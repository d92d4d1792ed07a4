#pragma once

#include <QObject>

#include "framework/arc/ArcObject.h"

class QListWidgetItem;

namespace ui {

// Hangs one interface on a control or a list row through its tag object. The
// holder is made on first use and owned by what it hangs on: a child of the
// control, or kept by the row.
class TTagInterfaceObject : public QObject {
  Q_OBJECT

 public:
  // Raise "不能是 nil ！" for a nil control or row, "TagObject 已被使用 ！"
  // when its tag object is something else, and "TTagInterfaceObject(TagObject)
  // 的 Owner 不是是其它值 ！" when the holder there belongs to another one.
  static void SetTagInterface(QObject* aObject, const vostra::Ref<vostra::IArcObject>& aInterface);
  static void SetTagInterface(QListWidgetItem* aItem,
                              const vostra::Ref<vostra::IArcObject>& aInterface);
  // Nil when no interface was hung on it; raise as SetTagInterface.
  static vostra::Ref<vostra::IArcObject> GetTagInterface(const QObject* aObject);
  static vostra::Ref<vostra::IArcObject> GetTagInterface(const QListWidgetItem* aItem);

  const vostra::Ref<vostra::IArcObject>& Intf() const { return FIntf; }

 private:
  TTagInterfaceObject(QObject* aParent, const QListWidgetItem* aOwnerItem)
      : QObject(aParent), FOwnerItem(aOwnerItem) {}

  static TTagInterfaceObject* Holder(QObject* aTagObject, const void* aOwner);

  // The row that keeps this holder; nil for a holder owned by its parent.
  const QListWidgetItem* FOwnerItem;
  vostra::Ref<vostra::IArcObject> FIntf;
};

}  // namespace ui
