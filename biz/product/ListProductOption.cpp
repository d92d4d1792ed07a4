/*
 * Clones a list option by building a new one from the same group, search text and page size.
 */
#include "biz/product/ListProductOption.h"

namespace biz {

vostra::Ref<vostra::IListOption> TListProductOption::Clone() {
  return vostra::MakeRef<TListProductOption>(FGroupPath, FSearchText, FCountPerPage);
}

}  // namespace biz
