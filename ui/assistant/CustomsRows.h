#pragma once

#include <QPointer>
#include <QWidget>

#include "framework/arc/ArcObject.h"
#include "framework/core/Ref.h"
#include "ui/kit/Refresh.h"
#include "ui/kit/adapter/AdapterListWorker.h"
#include "ui/kit/adapter/ObjectAdapter.h"

namespace ui {

// The style name of the rows of both customs lists.
inline constexpr const char* kStyleCustomsItem = "CustomsItem";

// Which of the customs lists a row delegate fills.
enum THSType { tstProduct, tstCustoms };

// A row of a customs list: a code, a name or description, and a value
// ("CountryCode", "CountryName", "value"). Makes the style known to the
// list adapters; again is harmless.
void RegisterCustomsRow();

// Fills the rows of the HS codes found by a key word (code and description,
// no value) or of the trade figures of one code (country code, country name
// and amount). Rows of other objects are left alone.
class TCustomsDelegate : public TObjectAdapter::TItemDelegateBase {
 public:
  static constexpr int kRowHeight = 30;

  TCustomsDelegate(QWidget* aOwner, THSType aHSType) : FOwner(aOwner), FHSType(aHSType) {}

  bool DescribeItem(const vostra::Ref<vostra::IArcObject>& aObject, TAdapterItemClass& aItemClass,
                    int& aItemHeight, QString& aItemStyleName,
                    TAdapterItemType& aItemType) override;
  bool UpdateItem(const vostra::Ref<vostra::IArcObject>& aObject,
                  const vostra::Ref<IAdapterItem>& aItem) override;
  // The frame goes: nothing is filled any more.
  void ClearOwner() { FOwner = nullptr; }

 protected:
  ~TCustomsDelegate() override = default;

 private:
  QPointer<QWidget> FOwner;
  THSType FHSType;
};

class ICustomsRefresh : public virtual IRefreshBase {};

// Fills the list of the customs search that ran last, through the frame's
// worker, once its results are in the adapter. A late fill of an older
// search is dropped. The waiting overlay covers the list's container.
class TCustomsRefresh : public TRefreshBase, public virtual ICustomsRefresh {
 public:
  explicit TCustomsRefresh(IAdapterListWorker aWorker) : FWorker(std::move(aWorker)) {}

  // The container of the list being filled; asked for without one it raises
  // "未指定刷新容器！".
  QWidget* Control() const;
  void SetControl(QWidget* aControl) { FControl = aControl; }
  void ClearOwner() override;

 protected:
  ~TCustomsRefresh() override = default;

  void NormalUpdate(int aVersion, const vostra::Ref<vostra::IArcObject>& aData) override;
  THudTarget GetHud() override;
  int NextVersion() override { return ++FVersion; }

 private:
  int FVersion = 0;
  QPointer<QWidget> FControl;
  IAdapterListWorker FWorker;
};

}  // namespace ui
