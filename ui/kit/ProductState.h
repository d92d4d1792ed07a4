#pragma once

namespace ui {

// The state of a product in a store, as the store's "productState" gives it.
// A goods row keeps it as its tag, which decides what the goods tab's
// actions may do with the row. The distribution platform names states 1 and
// 6 in its own words ("供货中", "供货审核中").
enum TProductState : int {
  // A row of the product library: its products have no state.
  psLibrary = -1,
  psListed = 1,         // "已上架"
  psNewlyListed = 2,    // "新上架"
  psDelisted = 3,       // "已下架"
  psNotListed = 4,      // "未上架"
  psNewlyAdded = 5,     // "新添加"
  psListingReview = 6,  // "上架审核中"
  psDeleted = 7,        // "已删除"
  psIncomplete = 8,     // "数据不完整"
};

}  // namespace ui
