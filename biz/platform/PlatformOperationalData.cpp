/*
 * Gives a store's figures one fixed title, the same for each store.
 */
#include "biz/platform/PlatformOperationalData.h"

#include "biz/Texts.h"

namespace biz {

std::string TPlatformOperationalData::TitleString() { return kTextPlatformOperationalDataTitle; }

}  // namespace biz
