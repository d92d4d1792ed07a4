#pragma once

#include <QString>

#include <memory>

class QObject;
class QListWidgetItem;

namespace ui {

// The three tags every control and list row carries: an integer, a text and
// an object. A control keeps them in dynamic properties, a list row (which
// is no QObject) in item data roles. A row owns its tag object; a control's
// tag object is owned by whoever made it (as a rule, the control itself).
class TTags {
 public:
  TTags() = delete;

  static int Tag(const QObject* aObject);
  static void SetTag(QObject* aObject, int aValue);
  static int Tag(const QListWidgetItem* aItem);
  static void SetTag(QListWidgetItem* aItem, int aValue);

  static QString TagString(const QObject* aObject);
  static void SetTagString(QObject* aObject, const QString& aValue);
  static QString TagString(const QListWidgetItem* aItem);
  static void SetTagString(QListWidgetItem* aItem, const QString& aValue);

  static QObject* TagObject(const QObject* aObject);
  static void SetTagObject(QObject* aObject, QObject* aValue);
  static QObject* TagObject(const QListWidgetItem* aItem);
  // The row keeps aValue alive as long as it holds it.
  static void SetTagObject(QListWidgetItem* aItem, std::shared_ptr<QObject> aValue);
};

}  // namespace ui
