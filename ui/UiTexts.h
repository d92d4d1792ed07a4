#pragma once

// Fixed texts of the user interface, used by the screens and their tests.
namespace ui {

inline constexpr const char* kAppTitle = "Velmora";

// Name of the lock that lets one copy of the program run per user.
inline constexpr const char* kSingleInstanceName = "{F9F28972-2B46-403F-84D1-A8D29B3EF259}";
inline constexpr const char* kTextAnotherInstance =
    "Velmora正在运行 或 "
    "由于意外退出等原因，没有正确退出，您可以在Widows任务管理器中，结束'Orvane.exe'"
    "进程，再尝试重启程序。";
inline constexpr const char* kTextAskQuit = "是否退出程序？";

inline constexpr const char* kTextUiInit = "展现层初始化";
inline constexpr const char* kTextUiUninit = "展现层反初始化";

// Message boxes.
inline constexpr const char* kTitleError = "错误";
inline constexpr const char* kTitleWarning = "警告";
inline constexpr const char* kTitleInformation = "提示";
inline constexpr const char* kTitleConfirmation = "询问";
inline constexpr const char* kTextButtonYes = "是";
inline constexpr const char* kTextButtonNo = "否";
inline constexpr const char* kTextButtonOk = "确定";
inline constexpr const char* kTextButtonCancel = "取消";
inline constexpr const char* kTextDialogTypeError = "对话框类型错误";

// List adapters.
inline constexpr const char* kTextMoreRow = "……";
inline constexpr const char* kTextUnsupportedControl = "不支持的控件";
inline constexpr const char* kTextNoListItem = "无法获取列表项";
inline constexpr const char* kTextOwnerIsNil = "属主不能是 nil！";
inline constexpr const char* kTextItemClassIsNil = "列表项类类型不能是 nil！";
inline constexpr const char* kTextTagTargetIsNil = "不能是 nil ！";
inline constexpr const char* kTextTagObjectInUse = "TagObject 已被使用 ！";
inline constexpr const char* kTextTagObjectOwnerIsOther =
    "TTagInterfaceObject(TagObject) 的 Owner 不是是其它值 ！";
// Refused when the program is compiled: a row's class is a typed maker of a
// widget class, and the queue and the helper classes cannot be made directly.
inline constexpr const char* kTextListBoxItemClassOnly = "列表项只能是 TListBoxItem 子类！";
inline constexpr const char* kTextControlClassOnly = "列表项只能是 TControl 子类！";
inline constexpr const char* kTextUiObjectOnly = "必须是 TFmxObject 子类 ！";
inline constexpr const char* kTextUseCreateQueue = "使用 CreateQueue";
inline constexpr const char* kTextHelperClassNotCreatable = "方法类，不允许创建";

// Waiting overlays.
inline constexpr const char* kTextHudOverScrollBox = "HUD 不能是 TCustomScrollBox 的子类";
inline constexpr const char* kTextNoHud = "没有 HUD";
inline constexpr const char* kTextHudNotEnded = "ProgressHud 没有结束";
inline constexpr const char* kTextHudDialogNotEnded = "ProgressHud 对话框，没有结束";

}  // namespace ui
