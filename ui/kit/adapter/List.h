#pragma once

#include <QString>

#include <concepts>
#include <cstdint>
#include <functional>

#include "framework/arc/ArcObject.h"

class QWidget;

namespace ui {

// How a row looks; the plain kinds are drawn from their style name.
enum TAdapterItemType : std::uint8_t {
  aitDefalut,
  aitSingleText,
  aitSingleMiddleText,
  aitTopButtomText,
  aitLeftRightSidesText,
  aitLeftRightMiddleText,
  aitCustomStyle,
};

// The class of a row's control. Only widget classes can be named, so a row
// of the wrong kind of class does not compile; the default is nil (the
// list's own plain row).
//
//   adapter->SetItemClass(TAdapterItemClass::Of<TCustomerRow>());
class TAdapterItemClass {
 public:
  TAdapterItemClass() = default;

  template <class T>
    requires std::derived_from<T, QWidget> && std::default_initializable<T>
  static TAdapterItemClass Of() {
    return TAdapterItemClass([] { return static_cast<QWidget*>(new T()); });
  }

  explicit operator bool() const { return static_cast<bool>(FMake); }
  // A new control of the class, without parent; nil for the nil class.
  QWidget* Make() const { return FMake ? FMake() : nullptr; }

 private:
  explicit TAdapterItemClass(std::function<QWidget*()> aMake) : FMake(std::move(aMake)) {}

  std::function<QWidget*()> FMake;
};

// One row of a list control.
class IAdapterItem : public virtual vostra::IArcObject {
 public:
  // The row's widget: a scroll box's control, or the row widget of a list
  // box's row (nil for a plain one).
  virtual QWidget* GetItem() = 0;
  // The row's refresh version, kept in its integer tag.
  virtual int GetVersion() = 0;
  virtual void SetVersion(int aValue) = 0;
  virtual void SetText(const QString& aText) = 0;
  virtual void SetSubText(const QString& aText) = 0;
  // An object hung on the row; raises when the row's tag object is taken.
  virtual void SetTagInterface(const vostra::Ref<vostra::IArcObject>& aInterface) = 0;
  virtual vostra::Ref<vostra::IArcObject> GetTagInterface() = 0;
};

// A list control as the adapters fill it. It is at the same time the item
// of its current row: MoveTo chooses the row, CurrentItem gives the list
// itself seen as that row. Main thread only.
class IAdapterList : public virtual IAdapterItem {
 public:
  virtual QWidget* GetList() = 0;
  virtual void BeginUpdate() = 0;
  virtual void EndUpdate() = 0;
  virtual void Clear() = 0;
  // Adds a row at the end, which becomes the current row. A height of -1
  // takes the kind's own.
  virtual vostra::Ref<IAdapterItem> AddItem(const TAdapterItemClass& aItemClass,
                                            TAdapterItemType aItemType,
                                            const QString& aItemStyleName, int aItemHeight) = 0;
  virtual int Count() = 0;
  virtual void MoveTo(int aRow) = 0;
  virtual vostra::Ref<IAdapterItem> CurrentItem() = 0;
  virtual int CurrentIndex() = 0;
};

}  // namespace ui
