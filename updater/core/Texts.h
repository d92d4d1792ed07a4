#pragma once

// Every fixed text of the updater, used by the program and its tests alike.
namespace tarsel::texts {

// The job file beside the running updater, and the updater's own log beside it.
inline constexpr const char* kJobFileName = "Tarsel.json";
inline constexpr const char* kLogFileName = "Tarsel.log";

// Lines of that log (in English, as every log line of our own).
inline constexpr const char* kLogNoJob = "no update job";
inline constexpr const char* kLogDownloading = "downloading the setup program";
inline constexpr const char* kLogDownloaded = "setup program saved";
inline constexpr const char* kLogFailed = "download failed";
inline constexpr const char* kLogNotVerified = "setup program not verified, not opened";
inline constexpr const char* kLogOpenFailed = "setup program could not be opened";

inline constexpr const char* kCaption = "Velmora升级程序";
inline constexpr const char* kCloseButton = "关闭";

// Text1: "(已复制<received>,共<total>)" followed by the warning.
inline constexpr const char* kCopiedPrefix = "(已复制";
inline constexpr const char* kTotalPrefix = ",共";
inline constexpr const char* kCopiedSuffix = ")";
inline constexpr const char* kDoNotClose = "  请不要关闭升级窗口，以免Velmora无法顺利升级";
// Text2: the percentage, a printf format followed by "%".
inline constexpr const char* kDonePercentFormat = "已完成 %.0f ";
inline constexpr const char* kPercentSign = "%";

// Prefix of the message shown when the download fails.
inline constexpr const char* kNetworkError = "网络出错:";
// Details after kNetworkError where no server status explains the failure.
inline constexpr const char* kBadFileName = "无效的文件名";
inline constexpr const char* kIncomplete = "下载不完整";
inline constexpr const char* kSaveFailed = "保存文件失败";
// The download is not the file the job names by its SHA-256; nothing was kept.
inline constexpr const char* kDigestMismatch = "安装程序校验失败(SHA-256 不符)";

// Shown, followed by kReasonSeparator and the system's reason, when the
// verified setup program could not be opened.
inline constexpr const char* kOpenFailed = "打开安装程序失败";
inline constexpr const char* kReasonSeparator = ":";

// Shown when the downloaded setup program could not be verified; %s is where it was saved.
inline constexpr const char* kNotVerifiedFormat =
    "无法校验下载的安装程序，未打开。文件已保存在：%s";

}  // namespace tarsel::texts
