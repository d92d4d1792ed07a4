#include "ui/app/Screens.h"

#include "ui/FormBase.h"
#include "ui/develop/FormResourceList.h"
#include "ui/develop/FormTolvek1.h"

namespace ui {

void RegisterScreens() {
  TFrmBase::RegisterDebugMenuAction(dmaResourceBrowser, [] { TFormResourceList::MakeAndShow(); });
  TFrmBase::RegisterDebugMenuAction(dmaDebugWindowSY, [] { TFormTolvek1::ShowForm(); });
}

}  // namespace ui
