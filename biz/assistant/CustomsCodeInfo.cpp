/*
 * Clears and copies a row of trade figures field by field; a field missing from Reset would carry
 * its old value into the next row.
 */
#include "biz/assistant/CustomsCodeInfo.h"

namespace biz {

void TCustomsCodeInfo::Reset() {
  Year.clear();
  Value.clear();
  CnDesp.clear();
  HS.clear();
  CountryCode.clear();
  IsImp.clear();
  CnCountryName.clear();
}

vostra::Ref<ICustomsCodeInfo> TCustomsCodeInfo::Copy() const {
  auto copy = vostra::MakeRef<TCustomsCodeInfo>();
  copy->Year = Year;
  copy->Value = Value;
  copy->CnDesp = CnDesp;
  copy->HS = HS;
  copy->CountryCode = CountryCode;
  copy->IsImp = IsImp;
  copy->CnCountryName = CnCountryName;
  return copy;
}

}  // namespace biz
