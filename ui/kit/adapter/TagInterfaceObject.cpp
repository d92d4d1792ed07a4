/*
 * Hangs a ref-counted interface on a control or list row by putting a small holder object into its
 * TagObject slot. Setter and getter first run the stored tag object through Holder, which proves
 * its type and owner; the setter makes a holder only when the slot is empty and otherwise swaps
 * the interface in the existing one.
 */
#include "ui/kit/adapter/TagInterfaceObject.h"

#include <memory>

#include "framework/core/Exception.h"
#include "ui/UiTexts.h"
#include "ui/kit/adapter/Tags.h"

namespace ui {

namespace {

void CheckTarget(const void* aTarget) {
  if (!aTarget) throw vostra::Exception(kTextTagTargetIsNil);
}

}  // namespace

TTagInterfaceObject* TTagInterfaceObject::Holder(QObject* aTagObject, const void* aOwner) {
  if (!aTagObject) return nullptr;
  auto* holder = qobject_cast<TTagInterfaceObject*>(aTagObject);
  if (!holder) throw vostra::Exception(kTextTagObjectInUse);
  // A row's holder has no parent, so FOwnerItem names its owner. The check matters because a
  // copied QListWidgetItem copies its data too: the copy would share the holder, and this raises
  // instead.
  const void* owner =
      holder->FOwnerItem ? static_cast<const void*>(holder->FOwnerItem) : holder->parent();
  if (owner != aOwner) throw vostra::Exception(kTextTagObjectOwnerIsOther);
  return holder;
}

void TTagInterfaceObject::SetTagInterface(QObject* aObject,
                                          const vostra::Ref<vostra::IArcObject>& aInterface) {
  CheckTarget(aObject);
  TTagInterfaceObject* holder = Holder(TTags::TagObject(aObject), aObject);
  if (!holder) {
    holder = new TTagInterfaceObject(aObject, nullptr);
    TTags::SetTagObject(aObject, holder);
  }
  holder->FIntf = aInterface;
}

void TTagInterfaceObject::SetTagInterface(QListWidgetItem* aItem,
                                          const vostra::Ref<vostra::IArcObject>& aInterface) {
  CheckTarget(aItem);
  TTagInterfaceObject* holder = Holder(TTags::TagObject(aItem), aItem);
  if (!holder) {
    // Without a parent, the shared pointer is the sole owner. The constructor is private, so
    // std::make_shared could not call it.
    auto made = std::shared_ptr<TTagInterfaceObject>(new TTagInterfaceObject(nullptr, aItem));
    holder = made.get();
    TTags::SetTagObject(aItem, std::move(made));
  }
  holder->FIntf = aInterface;
}

vostra::Ref<vostra::IArcObject> TTagInterfaceObject::GetTagInterface(const QObject* aObject) {
  CheckTarget(aObject);
  TTagInterfaceObject* holder = Holder(TTags::TagObject(aObject), aObject);
  return holder ? holder->FIntf : nullptr;
}

vostra::Ref<vostra::IArcObject> TTagInterfaceObject::GetTagInterface(const QListWidgetItem* aItem) {
  CheckTarget(aItem);
  TTagInterfaceObject* holder = Holder(TTags::TagObject(aItem), aItem);
  return holder ? holder->FIntf : nullptr;
}

}  // namespace ui
