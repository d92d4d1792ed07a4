#pragma once

#include <string>

#include "biz/utils/StringDictionary.h"
#include "framework/arc/ArcObject.h"
#include "framework/manager/TitlePrintable.h"
#include "framework/rtti/ClassInfo.h"

namespace biz {

class TProduct;

class IProduct : public virtual vostra::IArcObject {
 public:
  virtual TProduct* OProduct() = 0;
};

// A product: no fixed fields, only raw value texts by property-rule id. The
// product rules say what the values mean.
class TProduct : public vostra::TArcObject,
                 public virtual IProduct,
                 public virtual vostra::ITitlePrintable {
 public:
  TStringDictionary Propertys;

  TProduct* OProduct() override { return this; }
  // Clears the values; a title found before stays.
  void Reset();
  // The same values; the title is found again.
  vostra::Ref<IProduct> Copy() const;
  // The value of the first key "name", else "productName", else
  // "product_name" (ASCII case ignored), else of the first key ending in
  // "Name"; found once and kept.
  std::string TitleString() override;

  VOSTRA_ARC_CLASS_INFO(TProduct)

 protected:
  ~TProduct() override = default;

 private:
  std::string FTitleString;
};

VOSTRA_BEGIN_CLASS_INFO(TProduct)
VOSTRA_GETTER("Propertys", [](const TProduct& p) { return p.Propertys.ToMap(); })
VOSTRA_END_CLASS_INFO()

}  // namespace biz
