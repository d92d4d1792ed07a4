/*
 * Gives the settings item its fixed title through the base constructor.
 */
#include "biz/config/NormalConfigItem.h"

#include "biz/Texts.h"

namespace biz {

TNormalConfigItem::TNormalConfigItem() : TConfigItem(kTextNormalConfigItemTitle) {}

}  // namespace biz
