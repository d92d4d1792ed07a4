#include "ui/app/Screens.h"

namespace ui {

void RegisterScreens() {}

}  // namespace ui
