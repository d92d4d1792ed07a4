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

}  // namespace ui
