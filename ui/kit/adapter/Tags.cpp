/*
 * Stores the three tags through Qt's own value stores: dynamic properties on a control, item data
 * roles on a row. An unset tag reads as 0, an empty text or nil, since an invalid QVariant
 * converts to the default value. Callers pass a non-nil control or row.
 */
#include "ui/kit/adapter/Tags.h"

#include <QListWidgetItem>
#include <QObject>
#include <QPointer>
#include <QVariant>

// QVariant can carry the shared pointer only once it is a declared metatype, and the macro must
// stand outside any namespace.
Q_DECLARE_METATYPE(std::shared_ptr<QObject>)

namespace ui {

namespace {

constexpr const char* kTagProperty = "Tag";
constexpr const char* kTagStringProperty = "TagString";
constexpr const char* kTagObjectProperty = "TagObject";

// These share the item's data with other roles, so code using the same rows must keep off the
// three values.
enum TTagRole : int {
  TagRole = Qt::UserRole + 0x7A00,
  TagStringRole,
  TagObjectRole,
};

}  // namespace

int TTags::Tag(const QObject* aObject) { return aObject->property(kTagProperty).toInt(); }

void TTags::SetTag(QObject* aObject, int aValue) { aObject->setProperty(kTagProperty, aValue); }

int TTags::Tag(const QListWidgetItem* aItem) { return aItem->data(TagRole).toInt(); }

void TTags::SetTag(QListWidgetItem* aItem, int aValue) { aItem->setData(TagRole, aValue); }

QString TTags::TagString(const QObject* aObject) {
  return aObject->property(kTagStringProperty).toString();
}

void TTags::SetTagString(QObject* aObject, const QString& aValue) {
  aObject->setProperty(kTagStringProperty, aValue);
}

QString TTags::TagString(const QListWidgetItem* aItem) {
  return aItem->data(TagStringRole).toString();
}

void TTags::SetTagString(QListWidgetItem* aItem, const QString& aValue) {
  aItem->setData(TagStringRole, aValue);
}

QObject* TTags::TagObject(const QObject* aObject) {
  // A guarded pointer: a tag object freed meanwhile reads as none.
  return aObject->property(kTagObjectProperty).value<QPointer<QObject>>().data();
}

void TTags::SetTagObject(QObject* aObject, QObject* aValue) {
  aObject->setProperty(kTagObjectProperty, QVariant::fromValue(QPointer<QObject>(aValue)));
}

QObject* TTags::TagObject(const QListWidgetItem* aItem) {
  return aItem->data(TagObjectRole).value<std::shared_ptr<QObject>>().get();
}

// Replacing the value drops the row's share of the old object, which is freed if that was the
// last.
void TTags::SetTagObject(QListWidgetItem* aItem, std::shared_ptr<QObject> aValue) {
  aItem->setData(TagObjectRole, QVariant::fromValue(std::move(aValue)));
}

}  // namespace ui
