/*
 * Connects the screens to the program's shell: three entries of the developer menu that open their
 * own windows, and a frame maker for each of seven tabs of the main window. RegisterScreens itself
 * creates no frame; it hands over lambdas that take a parent widget and return a new frame with
 * that parent. The home and inquiry makers also look up the main window, because their frames need
 * its message dispatcher.
 */
#include "ui/app/Screens.h"

#include "ui/FormBase.h"
#include "ui/FormMain.h"
#include "ui/assistant/FrameMyClould.h"
#include "ui/customer/FrameCustomer.h"
#include "ui/develop/FormResourceList.h"
#include "ui/develop/FormTolvek1.h"
#include "ui/develop/FrmDebug.h"
#include "ui/goods/FrameGoods.h"
#include "ui/home/FrameHome.h"
#include "ui/inquiry/FrameInquiryInfo.h"
#include "ui/setting/FrameSetting.h"
#include "ui/store/FrameStoreMonitor.h"

namespace ui {

void RegisterScreens() {
  TFrmBase::RegisterDebugMenuAction(dmaResourceBrowser, [] { TFormResourceList::MakeAndShow(); });
  TFrmBase::RegisterDebugMenuAction(dmaDebugWindowSY, [] { TFormTolvek1::ShowForm(); });
  TFrmBase::RegisterDebugMenuAction(dmaTestInquiry, [] { TfrmDebug::ShowForm(); });
  // The home frame tells the window about a login through the window's own
  // dispatcher.
  TfrmMain::RegisterFrameMaker(TfrmMain::tabHome, [](QWidget* aParent) -> TFreBase* {
    // window() climbs from the parent to its top-level widget. If that is not a TfrmMain, the cast
    // gives null and the frame is built with a null dispatcher. aParent itself must not be null.
    auto* window = qobject_cast<TfrmMain*>(aParent->window());
    return new TFreHome(aParent, window ? window->MsgSys() : nullptr);
  });
  TfrmMain::RegisterFrameMaker(TfrmMain::tabGoods,
                               [](QWidget* aParent) { return new TFreGoods(aParent); });
  TfrmMain::RegisterFrameMaker(TfrmMain::tabStore,
                               [](QWidget* aParent) { return new TFreStoreMonitor(aParent); });
  // The inquiry tab hears the mail engine through the window's dispatcher.
  TfrmMain::RegisterFrameMaker(TfrmMain::tabInquiry, [](QWidget* aParent) -> TFreBase* {
    auto* window = qobject_cast<TfrmMain*>(aParent->window());
    return new TFreInquiryInfo(aParent, window ? window->MsgSys() : nullptr);
  });
  TfrmMain::RegisterFrameMaker(TfrmMain::tabSetting,
                               [](QWidget* aParent) { return new TFreSetting(aParent); });
  TfrmMain::RegisterFrameMaker(TfrmMain::tabAssistant,
                               [](QWidget* aParent) { return new TFreMyClould(aParent); });
  TfrmMain::RegisterFrameMaker(TfrmMain::tabCustomer,
                               [](QWidget* aParent) { return new TFreCustomer(aParent); });
}

}  // namespace ui
