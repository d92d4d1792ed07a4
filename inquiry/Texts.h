#pragma once

#include <cstdint>

// Every fixed text of the mail and inquiry engine, used by code and tests alike.
namespace inquiry {

// Display names of the resource types, by type value.
inline constexpr const char* kTextResTypeCloudAccount = "CloudAccount";
inline constexpr const char* kTextResTypePlatform = "Platform";
inline constexpr const char* kTextResTypeEmailAccount = "EmailAccount";
inline constexpr const char* kTextResTypeEmailContact = "EmailContact";
inline constexpr const char* kTextResTypeBuyer = "Buyer";
inline constexpr const char* kTextResTypeCloudMail = "CloudMail";
inline constexpr const char* kTextResTypeInquiry = "Inquiry";
inline constexpr const char* kTextResTypeMail = "Mail";
inline constexpr const char* kTextResTypeSigin = "Sigin";

// Path validators.
inline constexpr const char* kTextPathNil = "资源路径是 nil";
inline constexpr const char* kTextPathEmpty = "资源路径长度是 0";
inline constexpr const char* kTextPathLengthNotOne = "资源路径长度不等于 1";
inline constexpr const char* kTextPathFirstIdNil = "资源路径第1个资源ID 是 nil";
inline constexpr const char* kTextAccountPathFirstIdNil = "资源路径第 1 个资源 是 nil";
inline constexpr const char* kTextPathFirstIdNotAccount = "资源路径结尾资源ID不是账户类型";
inline constexpr const char* kTextAccountPathFirstIdNotAccount = "资源路径第1个资源不是账户类型";
inline constexpr const char* kTextPathLastIdNil = "资源路径结尾资源ID 是 nil";
inline constexpr const char* kTextPathLastIdNotMail = "资源路径结尾资源ID不是账户邮件类型";
inline constexpr const char* kTextPathLastIdNotInquiry = "资源路径结尾资源ID不是账户询盘类型";
inline constexpr const char* kTextPathLastIdNotPlatform = "资源路径结尾资源ID不是平台类型";
inline constexpr const char* kTextPathLastIdNotBuyer = "资源路径结尾资源ID不是询盘买家类型";

// Observables and the cancel list.
inline constexpr const char* kTextObserverInvalid = "观察者无效";
inline constexpr const char* kTextObserverRegistered = "观察者已经注册";
inline constexpr const char* kTextObserverNotRegistered = "观察者没有注册";
inline constexpr const char* kTextRunableCancelInvalid = "可运行取消接口无效";
inline constexpr const char* kTextRunableCancelRegistered = "可运行取消接口已经注册";
inline constexpr const char* kTextRunableCancelNotRegistered = "可运行取消接口没有注册";
// An EndUpdate of a batched observable that no BeginUpdate opened.
inline constexpr const char* kLogEndUpdateWithoutBegin =
    "observable: EndUpdate without BeginUpdate ignored";

// The inquiry manager and the inquiry-mail manager.
// Language-table number of "the record does not exist" (deleting a missing row).
inline constexpr int kLangRecordNotExists = 6195;
inline constexpr const char* kTextDeleteInquiryFailed = "删除询盘不成功";
// The folder of an account's mail parts, below the account's folder.
inline constexpr const char* kTextMailsFolder = "Mails";
inline constexpr const char* kLogReadedFlagNotSaved = "inquiry read flag not saved";
inline constexpr const char* kLogReadStateNoDriver =
    "inquiry read state not reported: no server driver";

// Log name of the send/receive observable; each notification appends its own name.
inline constexpr const char* kLogMailSendReceiveObservable = "TRcMailSendReceiveObservable.";

// Singletons of the engine.
inline constexpr const char* kTextSingletonAlreadyBuilt = "单例实例已经创建！";

// The mail-side listing: the registry of visitor factories. Formatted with the type's number.
inline constexpr const char* kTextFactoryAlreadyRegistered = "资源类型(%d) 的资源工厂已经注册了";
inline constexpr const char* kTextFactoryNil = "资源工厂不能是 nil";
inline constexpr const char* kTextFactoryNotRegistered = "资源类型(%d) 的资源工厂没有注册";
inline constexpr const char* kTextFactoryStillRegistered = "资源类型(%d) 的资源工厂没有被反注册了";
// What an operation that a class declares and does not implement raises.
inline constexpr const char* kTextAbstractError = "Abstract Error";
inline constexpr const char* kClassAbstractError = "EAbstractError";
// The engine root.
inline constexpr const char* kLogBusinessInit = "业务层初始化";
inline constexpr const char* kLogBusinessUnInit = "业务层反初始化";
inline constexpr const char* kLogEngineThreadsStopped =
    "engine: the mail thread and the reporter ended";
// Formatted with the singleton's class name.
inline constexpr const char* kLogBusinessBuild = "engine: building %s";
inline constexpr const char* kLogBusinessRelease = "engine: releasing %s";
// The class name and the message of what the unregistration raised after a failed start.
inline constexpr const char* kLogBusinessUnRegisterFailed =
    "engine: taking back the units' registration failed: %s: %s";
inline constexpr const char* kTextBusinessAlreadyInit = "业务层已经初始化了，不能清除数据！";
// Formatted with the mail data folder.
inline constexpr const char* kLogClearDataPathAllData =
    "engine: clearing the data of %s: nothing is removed";
// ResourceToString: no path or no last id, a last id that names no account,
// an account that the account manager does not give.
inline constexpr const char* kTextResourceNil = "<nil>";
inline constexpr const char* kTextResourceWrongType = "<错误资源类型>";
inline constexpr const char* kTextResourceMissing = "<不存在>";
// PesPathToGoodString: between two ids of a path.
inline constexpr const char* kTextGoodPathSeparator = " -> ";

// The inquiry-mail manager.
inline constexpr const char* kTextDeleteMailFailed = "删除邮件不成功";
inline constexpr const char* kTextInquiryMailManagerNotBuilt = "询盘邮件管理还没有创建";
// Formatted with the exception's class and message.
inline constexpr const char* kLogDeleteMailFailed = "cloud mail not deleted";
inline constexpr const char* kLogMailReadedFlagNotSaved = "cloud mail read flag not saved";

// The mail thread, its jobs and the server driver.
inline constexpr const char* kLogSchedulerThreadName = "收发邮件调度执行器";
inline constexpr const char* kLogSchedulerRun = "TSchedulingRunable.Run";
inline constexpr const char* kLogSchedulerLoopStart = "TSchedulingRunable.Run 循环 start";
// Formatted with the wait in seconds, written like "4,294,967.30".
inline constexpr const char* kLogSchedulerSleep = "TSchedulingRunable.Run 休眠 %ss 等待被唤醒";
inline constexpr const char* kLogSchedulerWaitResult = "TSchedulingRunable.Run wait result: %s";
inline constexpr const char* kLogSchedulerTerminated =
    "TSchedulingRunable.Run 执行器被终止，跳出循环";
inline constexpr const char* kLogSchedulerOtherReason = "TSchedulingRunable.Run 其它原因，跳出循环";
inline constexpr const char* kLogSchedulerRunWork =
    "TSchedulingRunable.Run 顺次执行调度器需要被执行的工作";
inline constexpr const char* kLogInnerWorkList = "内部工作列表";
inline constexpr const char* kLogOuterWorkList = "对外工作列表";
inline constexpr const char* kLogTimeBase = "时间基础";
inline constexpr const char* kLogWorkListItem = "Wrok[%d]";
// The class name and the message of an exception that a job let out.
inline constexpr const char* kLogJobException = "异常(%s)：%s";
inline constexpr const char* kTextWorkerToString =
    "Work{ ID: %d; 动作: %s, 间隔: %d, 执行时间: %s, 执行状态: %s, 资源路径: %s, 选项: %s }";
inline constexpr const char* kTextWorkerHasOpertion = "有";
inline constexpr const char* kTextCaptionPop3NoTranslate = "收 POP3 邮件且不翻译";
// Language-table numbers of the job captions.
inline constexpr int kLangCaptionReceive = 6034;
inline constexpr int kLangCaptionReceiveSend = 6035;
inline constexpr int kLangCaptionSend = 6036;
// Formatted with the runnable's name ("ReceiveInquiry").
inline constexpr const char* kTextNoRunableRegistered = "no runnable is registered for %s";
inline constexpr const char* kTextThreadAlreadyStarted = "the thread has already been started";
inline constexpr const char* kLogThreadRunFailed = "thread for a runnable: Run let out %s: %s";
inline constexpr const char* kLogServerDriverInit = "Business.ServerDriver 初始化";
inline constexpr const char* kLogServerDriverUnInit = "Business.ServerDriver 反初始化";
inline constexpr const char* kLogServerDriverCancel = "取消 可能存在的收发信动作";
inline constexpr const char* kLogServerDriverTerminateScheduler =
    "通知 邮件发送接收调度执行器 终止";
inline constexpr const char* kLogServerDriverTerminateThread = "通知 邮件发送接收调度线程 终止";
inline constexpr const char* kLogServerDriverDestroy = "Business.ServerDriver 析构";
inline constexpr const char* kLogServerDriverFreeThread = "释放 邮件发送接收调度线程";
inline constexpr const char* kLogServerDriverFreeScheduler = "释放 邮件发送接收调度执行器";
inline constexpr const char* kLogServerDriverDestroyFailed =
    "server driver: cleaning up failed: %s: %s";

// Configuration.
inline constexpr const char* kTextMailDataFolderNotMade = "邮件数据目录无法创建：";
// Formatted with the application version.
inline constexpr const char* kTextMainFormTitleBase = "测试程序 （%s）";
inline constexpr const char* kTextPasswordUnsupportedChar = "密码含有不支持的字符";
inline constexpr const char* kTextLanguageNoTranslation = "[不翻译]";
inline constexpr const char* kTextLanguageSimplifiedChinese = "简体中文";
inline constexpr const char* kTextLanguageUnknown = "[未知]";
inline constexpr const char* kTextLanguageUnsupported = "[不支持]";

// Byte counts below one kilobyte: "<n> 字节".
inline constexpr const char* kTextBytes = "字节";

// Databases.
inline constexpr const char* kTextSQLiteExecError = "Error executing prepared SQL statement";
inline constexpr const char* kTextCreateTableError = "创建表出错";
inline constexpr const char* kTextUpdateTableError = "更新表错误";
inline constexpr const char* kTextConfigNotBuilt = "邮件配置还没有创建";

// Mail accounts.
inline constexpr const char* kTextAccountIdEmpty = "账户ID为空串";
inline constexpr const char* kTextAccountDbAlreadyOpen = "账户数据库已经被打开";
inline constexpr const char* kTextAccountDbNotOpen = "账户数据库没有打开";
inline constexpr const char* kTextAccountNil = "aAccount 是 nil";
inline constexpr const char* kTextAccountNotStored = "账户不是数据库账户";
// Signatures of an account.
inline constexpr const char* kTextAccountSignNil = "aAccountSign 是 nil";
inline constexpr const char* kTextAccountSignMailRawNil = "aMailRaw 是 nil";
inline constexpr const char* kTextAccountSignNoFile = "签名没有邮件文件";
inline constexpr const char* kTextDataUpdateNoProc = "数据升级失败，升级匿名函数没有提供";
inline constexpr const char* kTextAccountManagerNotBuilt = "邮件账户管理还没有创建";
// The face picture the user chose himself has no file of ours.
inline constexpr const char* kTextCustomFace = "自定义头像";
// ToString of an account without a name, formatted with its id's text.
inline constexpr const char* kTextAccountNoName = "<id: %s>";
// RefreshInquiryAccount: the main window shows these.
inline constexpr const char* kTextNoLoggedInAccount = "没有登录的账户";
inline constexpr const char* kTextNoPlatformAccount = "无法取得登录账户的平台用户";

// Direct requests to the mail service and the business server.
inline constexpr const char* kTextServerDriverNotBuilt = "服务驱动还没有创建";
inline constexpr const char* kTextLanguageNotBuilt = "语言表还没有创建";
inline constexpr const char* kActionSetReadState = "desktopMessage!setReadState.action";
inline constexpr const char* kActionSaveUserMailInfo = "mailOprAction!saveUserMailInfo.action?";
inline constexpr const char* kActionSetMailReceiveState =
    "mailOprAction!setMailReceiveState.action?";
// Language table numbers: the reply is not what the service sends, the request failed.
inline constexpr int kTextIdReplyFormat = 6021;
inline constexpr int kTextIdRequestFailed = 6038;
inline constexpr const char* kLogReadStateNotReported = "read state not reported";
inline constexpr const char* kLogReadStateReporterThreadName = "read state reporter";
inline constexpr const char* kLogReadStatesDropped = "read state reports dropped at shut-down: %d";
inline constexpr const char* kLogSaveUserMailInfo = "mail service: saveUserMailInfo";

// Uploads to the file-manager server (FileUploader): the action, the folder
// the engine uploads into, and the messages of the uploader's error codes.
inline constexpr const char* kUploadAction = "?do=u";
inline constexpr const char* kUploadFolder = "./dev/";
inline constexpr const char* kUploadFilePartName = "file";
inline constexpr const char* kUploadFolderPartName = "folder";
inline constexpr const char* kTextUploaderFileUnreadable = "文件无法打开：%s";
inline constexpr const char* kTextUploaderTransport = "网络传输失败：%s";
inline constexpr const char* kTextUploaderStatus = "%d %s";
inline constexpr const char* kTextUploaderNoGuId = "文件服务器的回复没有文件 ID (guId)";
inline constexpr const char* kTextUploaderCancelled = "上传已取消";
// An upload that gave no reply, with the uploader's code and message.
inline constexpr const char* kTextUploadFailed = "上传到文件服务器发生，错误代码：%d，错误原因：%s";
inline constexpr const char* kLogUploadDone = "file upload: %s: %s";

// Big attachments: the size above which an attachment goes to the
// file-manager server, and the download box that replaces it.
inline constexpr std::int64_t kBigAttachmentSize = 20'971'520;
inline constexpr const char* kTextUploadingBigAttachment = "正在上传 %s 至Bexil文件服务器";
inline constexpr const char* kBigAttachmentLink =
    "%s?do=d&id=%s&realName=%s&extr=0&forcePartDownload=1";
inline constexpr const char* kTextBigAttachmentDownload = "下载";
inline constexpr const char* kTextBigAttachmentBoxTitle = "Bexil超大附件";

// Sending a mail through the mail service.
inline constexpr const char* kActionSendMailInfo = "mailOprAction!sendMailInfo.action";
inline constexpr const char* kLogSendPost = "TRcSendMessageToCloudRunable.Send Post";
inline constexpr const char* kLogSendPostFailed = "mail service: sendMailInfo gave no reply: %s";
// The copy of the raw mail that is uploaded.
inline constexpr const char* kTextRawUploadFileName = "eml.eml";

// The inquiry send job: language table numbers of its progress texts, the
// type of its NotifyMailSwitch, the one send mode it takes.
inline constexpr int kLangSendDone = 6050;
inline constexpr int kLangMailsToSend = 6051;
inline constexpr int kLangSendingMail = 6052;
inline constexpr int kLangSendCancelled = 6053;
inline constexpr int kLangSendingMailSubject = 6054;
inline constexpr int kLangUploadingMail = 6055;
inline constexpr int kMailSwitchSend = 1;
inline constexpr int kSendModeOneInquiry = 1;
inline constexpr const char* kTextSendModeUnsupported = "不支持的发送模式：%d";

// Server replies that the mail-account check reads within a failed stage.
inline constexpr const char* kTextPop3AuthorizationFailed = "authorization failed";
inline constexpr const char* kTextPop3UnableToLogOn = "Unable to log on";
inline constexpr const char* kTextPop3InvalidPasswordOrUsername = "Invalid password or username";
inline constexpr const char* kTextSmtpUnknownUser = "登录失败，用户不存在，login failed";
inline constexpr const char* kTextSmtpAuthenticationFailed = "Authentication failed";
// The status holder a check reports to.
inline constexpr const char* kTextObservableNil = "aObservable 是 nil";
// Language table number: the check is being cancelled (given when a cancel
// reaches the SMTP part).
inline constexpr int kLangCheckMailCancelling = 6187;

// The test mail that the mail-account check sends from the account to itself.
inline constexpr const char* kTextCheckMailSubject = "Kendrimax send message";
inline constexpr const char* kTextCheckMailBody =
    "This is for you to Orvane in the configure SMTP server send test message";
inline constexpr const char* kTextCheckMailAgentHeader = "X-Mailer";
inline constexpr const char* kTextCheckMailAgent = "Orvane MailAgent";

// MIME: what other installations and the mail service read.
inline constexpr const char* kTextHtmlViewerNeeded =
    "An HTML viewer is required to see this message";
inline constexpr const char* kHeaderNeedTranslate = "X-Quellin-NeedTranslate";
inline constexpr const char* kTextNeedTranslateTrue = "true";
inline constexpr const char* kTextNeedTranslateFalse = "false";
inline constexpr const char* kMediaTypePromot = "application/x-zelkor-promot-v1";
inline constexpr const char* kContentTypeReport =
    "multipart/report; report-type=disposition-notification";
inline constexpr const char* kHeaderOriginalMessageId = "Original-Message-ID";
// The HTML of a read receipt.
inline constexpr const char* kTextMailReportHtml = "<b>this a mail report！<b>";
inline constexpr const char* kTextEmlExtension = ".eml";

// MIME: errors and log lines.
inline constexpr const char* kTextMimeFileUnreadable = "文件(%s)无法读取";
inline constexpr const char* kTextMimeWriteFailed = "邮件写入失败";
inline constexpr const char* kLogMimeUnreadable =
    "MIME: a mail could not be read; only the headers read so far are kept";
inline constexpr const char* kLogMimeTooDeep = "MIME: parts nested too deep were dropped";
inline constexpr const char* kTextMimeNoData = "内存附件没有数据";
inline constexpr const char* kTextMimeEmptyTempName = "临时文件名为空";

// Temporary files.
inline constexpr const char* kTextTempFolderName = "Temp";
// Names used for an empty (or wholly unusable) name.
inline constexpr const char* kTextDefaultTempFileName = "zelkor.tmp";
inline constexpr const char* kTextDefaultTempDirectoryName = "tmp";
inline constexpr const char* kTextTempFileManagerNotBuilt = "临时文件管理器还没有创建";
inline constexpr const char* kTextNoRandomBytes = "无法取得随机数";

// Composite mails: file names made from the subject.
inline constexpr const char* kTextEmptySubject = "empty_subject";
inline constexpr const char* kTextMsgHeaderExtension = ".msgh";
inline constexpr const char* kTextHtmlExtension = ".html";
inline constexpr const char* kTextIndexHtml = "index.html";
inline constexpr const char* kTextCustomIndexHtml = "custom_index.html";
// The file of a read receipt's notification and its four lines.
inline constexpr const char* kTextMsgReportFileName = "msgReport.txt";
inline constexpr const char* kMediaTypeDispositionNotification = "message/disposition-notification";
inline constexpr const char* kTextReportingUa = "Reporting-UA: Orvane MailAgent";
inline constexpr const char* kTextFinalRecipient = "Final-Recipient:rfc822;";
inline constexpr const char* kTextOriginalMessageIdLine = "Original-Message-ID:";
inline constexpr const char* kTextDisposition =
    "Disposition:manual-action/MDN-sent-manually;displayed";

// Composite-mail files: refusals.
inline constexpr const char* kTextComplexFileNotExists = "文件(%s)不存在";
inline constexpr const char* kTextComplexNoOpenStream = "没有打开流";
inline constexpr const char* kTextComplexRenameWhileOpen = "不允许在打开流的时候改变文件名！";

// The mail-part store.
inline constexpr const char* kTextPlainPartExtension = ".mcf";
inline constexpr const char* kTextZipPartExtension = ".mcfz";
// Put in front of the display body that LoadMailComplex writes.
inline constexpr const char* kTextUtf8MetaTag =
    "<META http-equiv=Content-Type content=\"text/html; charset=utf-8\">";
inline constexpr const char* kTextMailDbNotOpen = "mail-part store: the account has no database";
inline constexpr const char* kTextMailComplexNil = "mail-part store: no mail to save";
inline constexpr const char* kTextZipPartTooLarge = "%s: the entry expands past %s bytes";
inline constexpr const char* kLogMailPartSweepFailed = "mail-part store: sweep failed";
inline constexpr const char* kLogMailPartNotRemoved =
    "mail-part store: file of a part that was not saved stays";
inline constexpr const char* kLogMailPartUnknownType =
    "mail-part store: part of unknown type skipped";
inline constexpr const char* kTextPartIdRefused =
    "mail-part store: a part id that the store does not write names no file";
inline constexpr const char* kLogPartIdRefused =
    "mail-part store: row skipped, its part id is not of the store's form (no file is read or "
    "removed for it)";

// Picture references in HTML.
inline constexpr const char* kTextCidScheme = "cid:";
inline constexpr const char* kTextFileUrlPrefix = "file:///";
inline constexpr const char* kTextContentIdPrefix = "zelkor_";
inline constexpr const char* kLogHtmlTooDeep =
    "HTML: nested too deep to look for pictures; the text is kept as it is";
inline constexpr const char* kLogHtmlTooDeepForText = "HTML: nested too deep to read its text";

// The page shown in place of a promoted mail's body by readers without the
// client; formatted with the address of the product's web site.
inline constexpr const char* kTextPromotHtml =
    "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">"
    "<title>Bexil推广邮件</title></head><body>"
    "<table align=\"center\" style=\"margin:40px auto;text-align:center\">"
    "<tr><td>此邮件是Bexil推广邮件，请使用Bexil客户端接收</td></tr>"
    "<tr><td>请到 <a href=\"%s\">%s</a> 下载Bexil客户端</td></tr>"
    "</table></body></html>";

// Inquiries and cloud mails.
// The platform id of lists over every platform.
inline constexpr const char* kTextAllPlatforms = "所有平台";
// ToString of an inquiry or cloud mail without a title: an account's form.
inline constexpr const char* kTextRecordNoTitle = kTextAccountNoName;

// Network failures of the jobs, as the user reads them.
inline constexpr const char* kLogExceptionToErrorText =
    "%s发生错误：Exception(%s : %s); LastCmdResult(%s: %s)";
inline constexpr const char* kTextHttpStatusLine = "HTTP/1.1 %d %s";
// What a cancelled job logs in place of its error event ("Id: %d: %s").
inline constexpr const char* kLogRunableCancelledError =
    "TRcSendMessageToSmtpRunable.OccurError 取消";
// The inquiry receive job: language table numbers of its captions and
// progress texts, the business server's list action, its log names.
inline constexpr int kLangReceiveInquiry = 6062;
inline constexpr int kLangReceiveInquiryBegin = 6049;
inline constexpr int kLangReceiveInquiryList = 6048;
inline constexpr int kLangInquiriesToSave = 6043;
inline constexpr int kLangSavingInquiry = 6044;
inline constexpr int kLangReceiveCancelled = 6046;
inline constexpr int kLangReceiveDone = 6047;
inline constexpr int kLangDownload = 6060;
// The type of NotifyMailSwitch for items being received.
inline constexpr int kMailSwitchReceive = 2;
inline constexpr const char* kTextInquiryManagerNotBuilt = "询盘管理还没有创建";
inline constexpr const char* kActionGetMessageList = "desktopMessage!getMessageList.action";
inline constexpr const char* kLogRecvMailGet = "TRcReceiveMessageFromCloudRunable.RecvMail Get";
inline constexpr const char* kLogServiceDateUnreadable =
    "inquiry list: a createDate that cannot be read; the receive time stands in";
inline constexpr const char* kTextMailTooLarge = "邮件超过 %d MB，下载已停止";

// The cloud-mail jobs.
inline constexpr const char* kActionReceiveMailList = "mailOprAction!receiveMailList.action";
inline constexpr const char* kActionReceiveMailReceipt = "mailOprAction!receiveMailReceipt.action";
inline constexpr const char* kLogRecvComplateMailIdsList = "收邮件异常 RecvComplateMailIdsList";
inline constexpr const char* kLogOwedReceiptFailed =
    "cloud mail receipt not posted again; the next list tries once more";
inline constexpr const char* kLogQuellinRecvMailGet =
    "TRcReceiveMessageFromQuellinRunable.RecvMail Get";
inline constexpr const char* kLogCloudMailDateUnreadable =
    "cloud-mail list: a send_date that cannot be read; the receive time stands in";
inline constexpr const char* kLogQuellinSendPost = "TRcSendMessageToQuellinRunable.Send Post";
// Language-table number: the service refused the list; the text of its "info" follows.
inline constexpr int kLangReceiveListRefused = 6059;

}  // namespace inquiry
