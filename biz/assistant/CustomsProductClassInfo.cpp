/*
 * Clears and copies a found customs code field by field; both methods must cover a field added
 * later.
 */
#include "biz/assistant/CustomsProductClassInfo.h"

namespace biz {

void TCustomsProductClassInfo::Reset() {
  Code.clear();
  CnDesp.clear();
  EnDesp.clear();
}

vostra::Ref<ICustomsProductClassInfo> TCustomsProductClassInfo::Copy() const {
  auto copy = vostra::MakeRef<TCustomsProductClassInfo>();
  copy->Code = Code;
  copy->CnDesp = CnDesp;
  copy->EnDesp = EnDesp;
  return copy;
}

}  // namespace biz
