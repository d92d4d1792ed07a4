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

// Screen helpers and error texts.
inline constexpr const char* kTextHelperClassNoCreate = "方法类，不要创建";
inline constexpr const char* kTextUtilityClassUseClassMethods = "工具类，使用类方法";
inline constexpr const char* kTextCannotReachServer = "无法访问服务器";
inline constexpr const char* kTextCannotReachServerTimeOut = "无法访问服务器，超时";
inline constexpr const char* kTextCannotReachServerEllipsis = "无法访问服务器...";
inline constexpr const char* kTextServerActionErrorName = "becServerActionError";
inline constexpr const char* kTextUnknownCodeName = "[????]";
inline constexpr const char* kTextOtherInquiry = "其他询盘";
inline constexpr const char* kTextUnknown = "未知";
// Product states.
inline constexpr const char* kTextProductSupplying = "供货中";
inline constexpr const char* kTextProductListed = "已上架";
inline constexpr const char* kTextProductNewlyListed = "新上架";
inline constexpr const char* kTextProductDelisted = "已下架";
inline constexpr const char* kTextProductNotListed = "未上架";
inline constexpr const char* kTextProductNewlyAdded = "新添加";
inline constexpr const char* kTextProductSupplyReview = "供货审核中";
inline constexpr const char* kTextProductListingReview = "上架审核中";
inline constexpr const char* kTextProductDeleted = "已删除";
inline constexpr const char* kTextProductIncomplete = "数据不完整";
// The single-instance lock's name and why it could not be made.
inline constexpr const char* kLogSingleInstanceLockFailed =
    "single-instance lock %s cannot be made, starting without it: %s";
// What the log says of a link that was not opened (scheme and host only).
inline constexpr const char* kLogUrlRefused =
    "link not opened: scheme '%s', host '%s' is not allowed";
inline constexpr const char* kLogUrlNotOpened =
    "link not opened by the system: scheme '%s', host '%s'";
// What the business server's error codes mean to the user; any other code
// is shown as it stands.
struct TCodeText {
  const char* Code;
  const char* Text;
};
inline constexpr TCodeText kServerErrorTexts[] = {
    {"E0000001", "未知"},
    {"E0000002", "参数错误"},
    {"E0000003", "账户不存在"},
    {"E0000004", "客户不存在"},
    {"E0000005", "账户密码错误"},
    {"E0000006", "客户已存在"},
    {"E0000013", "商品不存在"},
    {"E0000014", "分组已存在"},
    {"E0000015", "分组不存在"},
    {"E0000016", "平台库中已经存在该商品"},
    {"E0000017", "平台不存在"},
    {"E0000018", "获取商品列表信息异常"},
    {"E0000019", "获取商品信息异常"},
    {"E0000020", "邀请码错误或已使用"},
    {"E0000021", "您的邀请码发送已经超过了次数，请联系客服！"},
    {"E0000022", "本次邀请码已经全部发送完成，请关注下次开放注册！"},
    {"E0000023", "您的手机号码不在本次邀请范围内，很抱歉！"},
    {"E0000024", "系统繁忙,请稍后再试！"},
    {"E0000025", "没有查询到结果！"},
};
// Languages by their number: the shown name and the style name of a language mark.
struct TLanguageText {
  int Id;
  const char* Name;
  const char* StyleName;
};
inline constexpr TLanguageText kLanguageTexts[] = {
    {1, "简体中文", ""},        {2, "英语", "English"}, {3, "日语", "Japanese"},
    {4, "法语", "French"},      {6, "俄语", "Russian"}, {11, "西班牙语", "Spanish"},
    {13, "阿拉伯语", "Arabic"},
};
// The number of a language name that is not in the table.
inline constexpr int kUnknownLanguageId = 9997;

// Versioned refresh.
inline constexpr const char* kTextRefreshing = "刷新中…";
inline constexpr const char* kTextErrorOccurred = "发生了错误";

// Resource browser and the developer test form.
inline constexpr const char* kCaptionResourceBrowser = "资源浏览器";
inline constexpr const char* kTextButtonRefresh = "刷新";
inline constexpr const char* kTextButtonBack = "返回";
inline constexpr const char* kTextMenuDetail = "详情";
inline constexpr const char* kStyleListBoxItemTitle = "listboxitem_title";
inline constexpr const char* kTextPagingFirst = "第 %d 页，总 %d 页，双击加载下一页";
inline constexpr const char* kTextPagingLater = "到第 %d 页，总 %d 页，双击加载下一页";
inline constexpr const char* kTextPagingMore = "还有数据，双击加载";
inline constexpr const char* kTextLoadingMore = "获取中 (%s)";
inline constexpr const char* kCaptionTolvek1 = "Form1";
// Accessible names of our own.
inline constexpr const char* kTextResourceListName = "资源列表";
inline constexpr const char* kTextResourceDetailName = "资源详情";
inline constexpr const char* kTextAccountListName = "账户列表";

// The background update check and the hand-off to the updater. The first
// four go to the debug log; "\r\n" is a line break in the box. Version and
// description are arguments of these formats, never formats themselves.
inline constexpr const char* kTextUpdateCheckStart = "应用程序升级测试...";
inline constexpr const char* kTextUpdaterMissing = "没有找到应用程序升级程序。";
inline constexpr const char* kTextNoLocalUpdateInfo = "没有应用程序升级本地信息文件。";
inline constexpr const char* kTextNewVersionFound = "发现新版本(%s)。";
inline constexpr const char* kTextForcedUpdate =
    "发现新版本（%s: %s），必须升级到新版本。\r\n\r\n请点击“确认”按钮开始升级并结束程序。";
inline constexpr const char* kTextAskUpdate =
    "发现新版本（%s：%s），你是否升级为新版本。\r\n\r\n选择 \"是\"按钮开始升级并结束程序，"
    "选择“否”继续运行。";
// Our own: the updater could not be started, with the system's reason.
inline constexpr const char* kTextUpdaterNotStarted = "无法启动升级程序：%s";

// Main window and developer menu (its first entry is kCaptionResourceBrowser).
inline constexpr const char* kTextMenuDebugMode = "打开调试模式";
inline constexpr const char* kTextMenuTestForm = "调试窗口SY";
inline constexpr const char* kTextMenuTestInquiry = "测试询盘";
// The tab buttons' names, in tab order.
inline constexpr const char* kTabNames[] = {"首页",     "商品管理", "网店监控",  "询盘",
                                            "客户管理", "账户管理", "Dravel助理"};
inline constexpr const char* kTextMinimize = "最小化";
inline constexpr const char* kTextClose = "关闭";
inline constexpr const char* kTextInitInquiryAccountStart =
    "======================开始初始化询盘账户消息执行=========================";
inline constexpr const char* kTextInitInquiryAccount = "执行初始化询盘账户消息";
inline constexpr const char* kTextDataBaseUpdataFailed = "本地数据库升级失败，程序将退出。";

// Rows of goods and platforms.
inline constexpr const char* kTextMissingProductRule = "[缺失产品规则！！！]";
inline constexpr const char* kTextOriginUrl = "原址地址";
inline constexpr const char* kTextNoOriginUrl = "无";
inline constexpr const char* kFormatRowDate = "MM月dd日";
inline constexpr const char* kFormatRowYear = "yy年";

// Editor parts of the mail screens: designer commands and the editor's
// menu, the paste filter, recipient chips and the contact picker.
inline constexpr const char* kTextEditUndo = "撤销";
inline constexpr const char* kTextEditRedo = "重做";
inline constexpr const char* kTextEditCut = "剪切";
inline constexpr const char* kTextEditCopy = "复制";
inline constexpr const char* kTextEditPaste = "粘贴";
inline constexpr const char* kTextEditSelectAll = "全选";
// Debug-log names of the pasted HTML before and after the Office rewrite.
inline constexpr const char* kLogPasteHtml = "mHtmlStr";
inline constexpr const char* kLogPasteFilteredHtml = "mFilterHtmlStr";
// Debug-log lines of placing the recipient edit: a child's position and
// class, then the form's class.
inline constexpr const char* kLogPlaceEditChild = "==============%d %s================";
inline constexpr const char* kLogPlaceEditForm = "============== %s================";
inline constexpr const char* kTextAllContacts = "所有联系人";
inline constexpr const char* kTextContactSearchPrompt = "请输入搜索条件";
inline constexpr const char* kLogFormActivate = "FormActivate";
inline constexpr const char* kLogFormDeactivate = "FormDeactivate";
// Accessible names of our own.
inline constexpr const char* kTextRecipientsName = "收件人";
inline constexpr const char* kTextContactSearchName = "搜索联系人";
inline constexpr const char* kTextContactListName = "联系人列表";
inline constexpr const char* kTextSuggestionListName = "联系人建议";

// Home tab and login. "\r\n" is a line break on the login tile.
inline constexpr const char* kTextLoginOrRegister = "登录/注册";
inline constexpr const char* kTextLoginTileHint = "登录后管理您的\r\n产品与询盘邮件";
inline constexpr const char* kTextLogout = "注销";
inline constexpr const char* kTextWelcomeLogin = "欢迎登录";
inline constexpr const char* kTextRememberPassword = "记住密码";
inline constexpr const char* kTextAutoLogin = "自动登录";
inline constexpr const char* kTextForgotPassword = "忘记密码";
inline constexpr const char* kTextButtonLogin = "登    录";
inline constexpr const char* kTextNoAccountYet = "没有帐号？";
inline constexpr const char* kTextRegisterNow = "现在注册";
inline constexpr const char* kTextInputAccount = "请输入账户！";
inline constexpr const char* kTextInputPassword = "请输入密码！";
inline constexpr const char* kTextWrongAccountOrPassword = "账户或密码错误，请重新输入！";
inline constexpr const char* kTextRegisterDone = "注册成功，请登录后设置您的企业信息";
// Our own: the sign-up window's title.
inline constexpr const char* kTextRegisterTitle = "注册";
// What the sign-up page shows once the account is made.
inline constexpr const char* kTextRegisterDoneMarker = "parvex/clientLogin!clientFunc.action?func=";
// The head picture of a user without one of their own.
inline constexpr const char* kDefaultHeadPicture = "mainNOStrokeHeader.png";
// Our own: the captions of the home page.
inline constexpr const char* kTextPlatformsTitle = "全球外贸平台";
inline constexpr const char* kTextPlatformsAll = "平台总数";
// The five regions of the counters, in the order of their tags 1 to 5.
inline constexpr const char* kTextPlatformRegions[] = {"北美洲", "欧洲", "南美洲", "非洲", "亚洲"};
inline constexpr const char* kTextNewsTile = "外贸资讯";
inline constexpr const char* kTextNewsTileHint = "行业动态与平台新闻";
inline constexpr const char* kTextAccountPlaceholder = "手机号 / 邮箱 / 用户名";
inline constexpr const char* kTextPasswordPlaceholder = "密码";
inline constexpr const char* kTextLoginPanelName = "登录";
// The flags of the login panel changed but the login account could not be
// saved again; the error's text only, never the account's token.
inline constexpr const char* kLogLoginFlagsNotSaved =
    "login account not saved again after a flag change: %s";
// Settings tab: the platform user's profile, company data and password.
inline constexpr const char* kTextSettingTitle = "账户管理";
inline constexpr const char* kTextSettingPersonal = "个人信息";
inline constexpr const char* kTextSettingCompany = "企业信息";
inline constexpr const char* kTextSettingPassword = "修改密码";
inline constexpr const char* kTextConfirmChange = "确认修改";
inline constexpr const char* kPromptNickname = "请输入您的昵称";
inline constexpr const char* kCaptionSex = "性别：";
inline constexpr const char* kSexItems[] = {"男", "女"};
inline constexpr const char* kCaptionRealName = "真实姓名：";
inline constexpr const char* kPromptRealName = "请输入您的真实姓名";
inline constexpr const char* kCaptionEmail = "邮箱地址：";
inline constexpr const char* kPromptEmail = "请输入您的邮箱";
inline constexpr const char* kCaptionAddress = "详细地址：";
inline constexpr const char* kPromptAddress = "请输入您的详细地址";
inline constexpr const char* kPromptCompanyName = "请输入您的企业名称";
inline constexpr const char* kCaptionContact = "联系姓名：";
inline constexpr const char* kPromptContact = "请输入您的联系人姓名";
inline constexpr const char* kCaptionContactEmail = "联系人邮箱：";
inline constexpr const char* kPromptContactEmail = "请输入您的联系人邮箱";
inline constexpr const char* kCaptionDepartment = "所在部门：";
inline constexpr const char* kPromptDepartment = "请输入您的联系人所在部门";
inline constexpr const char* kCaptionTel = "固定电话：";
inline constexpr const char* kPromptTel = "请输入固定电话";
inline constexpr const char* kCaptionPhone = "联系人手机：";
inline constexpr const char* kPromptPhone = "请输入手机号码";
inline constexpr const char* kCaptionCompanyAddress = "公司地址：";
inline constexpr const char* kPromptCompanyAddress = "请输入您的公司地址";
inline constexpr const char* kTextAdvancedInfo = "进阶信息";
inline constexpr const char* kTextAdvancedInfoHint = "便于我们为您提供更加准确的服务";
inline constexpr const char* kCaptionNature = "企业性质：";
inline constexpr const char* kNatureItems[] = {"品牌商", "经销商", "工厂", "电商", "其他"};
inline constexpr const char* kCaptionIndustry = "主营行业：";
inline constexpr const char* kCaptionCount = "企业人数：";
inline constexpr const char* kCountItems[] = {"10人以下", "10~50", "50~200", "200~500", "500以上"};
inline constexpr const char* kTextChangeYourPassword = "修改您的密码";
inline constexpr const char* kCaptionOldPassword = "旧密码：";
inline constexpr const char* kCaptionNewPassword = "新密码：";
inline constexpr const char* kCaptionNewPasswordAgain = "再次输入新密码：";
// The picture chooser's filter: "所有图片|*.png;*.png;*.JPEG;*.bmp;*.jpg" in Qt's form.
inline constexpr const char* kFilterHeadPicture = "所有图片 (*.png *.JPEG *.bmp *.jpg)";
// Our own: the picture chooser's title.
inline constexpr const char* kTextChooseHeadPicture = "选择头像图片";
// Our own: a chosen file that is no picture.
inline constexpr const char* kTextImageUnreadable = "无法读取该图片文件。";
inline constexpr const char* kTextSavingAccount = "保存账户中...";
inline constexpr const char* kTextSaveSucceeded = "保存成功";
// Follows a required edit's prompt less its first five characters.
inline constexpr const char* kTextMustNotBeEmpty = "不能为空请输入！";
inline constexpr int kPromptLeadLength = 5;
inline constexpr const char* kTextChooseProvince = "请选择公司所在省份";
inline constexpr const char* kTextChooseCity = "请选择公司所在城市";
inline constexpr const char* kTextPasswordRule = "密码必须是6—20位,包含字母或者数字下划线!";
inline constexpr const char* kTextNewPasswordsDiffer = "新密码两次输入不一致，请重新输入！";
inline constexpr const char* kTextPasswordChanged = "密码修改成功";
inline constexpr const char* kTextPasswordChangeFailed = "密码修改失败请重新设置！";
// The head of a user without a picture, in Skin/ of the program folder.
inline constexpr const char* kSkinDefaultHead = "OHead.png";
// Marks a row the user must fill.
inline constexpr const char* kTextRequiredMark = "*";
inline constexpr const char* kLogSettingIndustriesNotLoaded = "industries not listed: %s";
inline constexpr const char* kLogSettingTokenNotSaved =
    "login token not replaced after the password change: %s";
// The provinces a company may name, in the order they are offered, with
// their cities joined by "|" (the spellings as they were always stored).
struct TProvinceCities {
  const char* Province;
  const char* Cities;
};
// clang-format off
inline constexpr TProvinceCities kProvinceCities[] = {
    {"北京", "东城|西城|崇文|宣武|朝阳|丰台|石景山|海淀|门头沟|房山|通州|顺义|昌平|大兴|平谷|怀柔|密云|延庆"},
    {"上海", "黄浦|卢湾|徐汇|长宁|静安|普陀|闸北|虹口|杨浦|闵行|宝山|嘉定|浦东|金山|松江|青浦|南汇|奉贤|崇明"},
    {"天津", "和平|东丽|河东|西青|河西|津南|南开|北辰|河北|武清|红挢|塘沽|汉沽|大港|宁河|静海|宝坻|蓟县"},
    {"重庆", "万州|涪陵|渝中|大渡口|江北|沙坪坝|九龙坡|南岸|北碚|万盛|双挢|渝北|巴南|黔江|长寿|綦江|潼南|铜梁|大足|荣昌|壁山|梁平|城口|丰都|垫江|武隆|忠县|开县|云阳|奉节|巫山|巫溪|石柱|秀山|酉阳|彭水|江津|合川|永川|南川"},
    {"河北", "石家庄|邯郸|邢台|保定|张家口|承德|廊坊|唐山|秦皇岛|沧州|衡水"},
    {"山西", "太原|大同|阳泉|长治|晋城|朔州|吕梁|忻州|晋中|临汾|运城"},
    {"内蒙古", "呼和浩特|包头|乌海|赤峰|呼伦贝尔盟|阿拉善盟|哲里木盟|兴安盟|乌兰察布盟|锡林郭勒盟|巴彦淖尔盟|伊克昭盟"},
    {"辽宁", "沈阳|大连|鞍山|抚顺|本溪|丹东|锦州|营口|阜新|辽阳|盘锦|铁岭|朝阳|葫芦岛"},
    {"吉林", "长春|吉林|四平|辽源|通化|白山|松原|白城|延边"},
    {"黑龙江", "哈尔滨|齐齐哈尔|牡丹江|佳木斯|大庆|绥化|鹤岗|鸡西|黑河|双鸭山|伊春|七台河|大兴安岭"},
    {"江苏", "南京|镇江|苏州|南通|扬州|盐城|徐州|连云港|常州|无锡|宿迁|泰州|淮安"},
    {"浙江", "杭州|宁波|温州|嘉兴|湖州|绍兴|金华|衢州|舟山|台州|丽水"},
    {"安徽", "合肥|芜湖|蚌埠|马鞍山|淮北|铜陵|安庆|黄山|滁州|宿州|池州|淮南|巢湖|阜阳|六安|宣城|亳州"},
    {"福建", "福州|厦门|莆田|三明|泉州|漳州|南平|龙岩|宁德"},
    {"江西", "南昌市|景德镇|九江|鹰潭|萍乡|新馀|赣州|吉安|宜春|抚州|上饶"},
    {"山东", "济南|青岛|淄博|枣庄|东营|烟台|潍坊|济宁|泰安|威海|日照|莱芜|临沂|德州|聊城|滨州|菏泽"},
    {"河南", "郑州|开封|洛阳|平顶山|安阳|鹤壁|新乡|焦作|濮阳|许昌|漯河|三门峡|南阳|商丘|信阳|周口|驻马店|济源"},
    {"湖北", "武汉|宜昌|荆州|襄樊|黄石|荆门|黄冈|十堰|恩施|潜江|天门|仙桃|随州|咸宁|孝感|鄂州"},
    {"湖南", "长沙|常德|株洲|湘潭|衡阳|岳阳|邵阳|益阳|娄底|怀化|郴州|永州|湘西|张家界"},
    {"广东", "广州|深圳|珠海|汕头|东莞|中山|佛山|韶关|江门|湛江|茂名|肇庆|惠州|梅州|汕尾|河源|阳江|清远|潮州|揭阳|云浮"},
    {"广西", "南宁|柳州|桂林|梧州|北海|防城港|钦州|贵港|玉林|南宁地区|柳州地区|贺州|百色|河池"},
    {"海南", "海口|三亚"},
    {"四川", "成都|绵阳|德阳|自贡|攀枝花|广元|内江|乐山|南充|宜宾|广安|达川|雅安|眉山|甘孜|凉山|泸州"},
};
// clang-format on

// The product editor, its picture frame, and the publish and group dialogs
// of the goods area.
inline constexpr const char* kCaptionAddGoods = "添加商品";
inline constexpr const char* kCaptionEditGoods = "编辑商品";
inline constexpr const char* kTextGoodsTo = "至";
// The platform name the editor shows until it is told another.
inline constexpr const char* kTextDefaultPlatformName = "商品总库";
inline constexpr const char* kTextButtonSave = "保存";
inline constexpr const char* kTextSavingGoods = "保存商品中...";
inline constexpr const char* kTextColon = "：";
inline constexpr const char* kTextMustInputMark = "*";
// Our own: the file button of a file row, and what a row says when its rule
// gives no hint.
inline constexpr const char* kTextBrowseFile = "选择文件";
inline constexpr const char* kTextInvalidInput = "填写的内容不符合要求";
inline constexpr const char* kCaptionProductImages = "产品图片：";
inline constexpr const char* kCaptionChooseProductImage = "选择关联产品图片";
inline constexpr const char* kFilterProductImages = "支持所有图片 (*.png *.jpg *.jpeg *.gif)";
inline constexpr const char* kTextAddImage = "+";
// Our own: a picture on its way, one that did not come.
inline constexpr const char* kTextImageLoading = "加载中…";
inline constexpr const char* kTextImageNotShown = "无法显示图片";
inline constexpr const char* kTextDeleteImage = "删除图片";
inline constexpr const char* kTextChooseIndustry = "选择行业";
// Publishing ("铺货") library goods to stores.
inline constexpr const char* kTextChoosePlatforms = "请选择需要关联的平台";
inline constexpr const char* kTextSelectedCount = "共选择";
inline constexpr const char* kTextGoodsUnit = "件商品";
inline constexpr const char* kTextSelectAll = "全选";
inline constexpr const char* kTextButtonPublish = "铺货";
inline constexpr const char* kTextNoPlatformChosen =
    "未选择任何平台，无法完成铺货\n\r请先选择需要铺货的平台。然后进行铺货";
inline constexpr const char* kTextPublished = "商品已铺货到指定平台，请到平台待修改商品中补全信息";
inline constexpr const char* kFormatPublishFailed = "您有 %d 个商品未铺货成功！";
// Moving goods into a library group.
inline constexpr const char* kTextNoGroupChosen = "未选择任何分组！不能进行后续操作";
// Our own: the title of the group dialog.
inline constexpr const char* kCaptionModifyGroup = "选择分组";

// Store monitor tab: today's figures, the report links, the store's goods
// and the offer to buy a store.
inline constexpr const char* kTextFigureExposure = "曝光次数";
inline constexpr const char* kTextFigureClick = "点击次数";
inline constexpr const char* kTextFigureEmail = "询盘邮件";
inline constexpr const char* kTextFigureUnit = "万";
inline constexpr const char* kTextLoadingFigures = "获取运营数据...";
inline constexpr const char* kTextOpenReport = "[开店报告]";
// The titles of a store's goods, in column order.
inline constexpr const char* kStoreGoodsTitles[] = {"名称", "上架时间", "商品状态", "商品原址",
                                                    "下架时间"};
inline constexpr const char* kTextNoPlatform = "您暂时还没有购买平台！";
inline constexpr const char* kTextNoPlatformHint = "请点击下面按钮购买平台，如有任何疑问，请联系";
inline constexpr const char* kTextCustomerService = "[在线客服]";
inline constexpr const char* kTextBuyPlatform = "购买开店平台";
inline constexpr const char* kTextBuyFenxiaoPlatform = "购买分销平台";
// Accessible names of our own.
inline constexpr const char* kTextStoreListName = "网店列表";
inline constexpr const char* kTextStoreReportsName = "店铺报告";
inline constexpr const char* kTextStoreGoodsName = "网店商品";
// Group rows of the tab frames (our own).
inline constexpr const char* kTextDeleteGroup = "删除分组";

// Mail editor.
inline constexpr const char* kTextWriteMailSubject = "主题：";
inline constexpr const char* kTextWriteMailTo = "收件人：";
inline constexpr const char* kTextWriteMailSend = "发送";
inline constexpr const char* kTextWriteMailNoTranslation = "直接发送/不翻译";
inline constexpr const char* kTextWriteMailTooManyWindows = "已打开5个写邮件窗口，是否继续！";
inline constexpr const char* kTextWriteMailOneRecipient = "询盘收件人不支持多个！";
inline constexpr const char* kTextWriteMailStoring = "正在保存邮件...";
inline constexpr const char* kTextWriteMailLoading = "正在读取邮件...";
inline constexpr const char* kTextWriteMailDefaultFont = "Default";
inline constexpr const char* kTextWriteMailPreferredFont = "宋体";
// The size box's entries, for the HTML sizes 5 down to 1.
inline constexpr const char* kTextWriteMailFontSizes[] = {"很大", "大", "中", "小", "很小"};
inline constexpr int kWriteMailDefaultFontSizeIndex = 2;
inline constexpr const char* kTextWriteMailBold = "B";
inline constexpr const char* kTextWriteMailItalic = "I";
inline constexpr const char* kTextWriteMailUnderline = "U";
inline constexpr const char* kTextReplySubjectPrefix = "Re: ";
inline constexpr const char* kTextForwardSubjectPrefix = "Fw: ";
// Our own: names of the controls that show no caption.
inline constexpr const char* kTextWriteMailFontName = "字体";
inline constexpr const char* kTextWriteMailFontSizeName = "字号";
inline constexpr const char* kTextWriteMailBackColorName = "背景色";
inline constexpr const char* kTextWriteMailFontColorName = "文字颜色";
inline constexpr const char* kTextWriteMailAlignLeftName = "左对齐";
inline constexpr const char* kTextWriteMailAlignCenterName = "居中";
inline constexpr const char* kTextWriteMailAlignRightName = "右对齐";
inline constexpr const char* kTextWriteMailAddContactName = "添加联系人";
inline constexpr const char* kTextWriteMailLanguageName = "翻译语言";
// Rules of the editor's host that documents do not carry.
inline constexpr const char* kWriteMailHostStyle =
    ".EncryStr { display: inline-block; background-color: #4d5560; color: #bec3ca; }";
inline constexpr const char* kLogWriteMailDocumentComplete = "====%s====";
inline constexpr const char* kTextEmbeddedWBDocumentComplete = "EmbeddedWBDocumentComplete";
inline constexpr const char* kLogWriteMailInit = "===================WM_Init================";
inline constexpr const char* kLogWriteMailFont = "FontChange %s";
// Language texts of the mail editor.
inline constexpr int kLangWriteMailNoRecipient = 6130;
inline constexpr int kLangWriteMailInvalidAddress = 6131;
inline constexpr int kLangWriteMailTooLarge = 6132;
inline constexpr int kLangWriteMailSizeLimit = 6133;
inline constexpr int kLangWriteMailCaption = 6145;
inline constexpr int kLangWriteMailReplyCaption = 6146;
inline constexpr int kLangWriteMailReplyFrom = 6147;
inline constexpr int kLangWriteMailReplyDate = 6148;
inline constexpr int kLangWriteMailReplyTo = 6149;
inline constexpr int kLangWriteMailReplySubject = 6150;
inline constexpr int kLangWriteMailNoSubject = 6155;
// Customers tab. Names, companies, e-mails, remarks and group names come
// from the server: they are arguments of these formats, never formats.
inline constexpr const char* kTextMyContacts = "我的联系人";
inline constexpr const char* kTextMoveGroup = "移动分组至";
inline constexpr const char* kTextLabelEmail = "   邮箱：";
inline constexpr const char* kTextLabelPhone = "电话：";
inline constexpr const char* kTextLabelLang = "语种：";
inline constexpr const char* kTextLabelIndustry = "   行业:";
inline constexpr const char* kTextLabelRemarks = "备注：";
inline constexpr const char* kTextEnterGroupName = "请输入分组名称";
inline constexpr const char* kFormatCannotBeEmpty = "%s不能为空，请重新输入";
inline constexpr const char* kTextFieldNickName = "昵称";
inline constexpr const char* kTextFieldEmail = "邮箱";
inline constexpr const char* kTextFieldIndustry = "行业";
inline constexpr const char* kTextBadEmail = "邮箱格式不正确，请重新输入";
inline constexpr const char* kTextNoCustomerChosen = "未选择任何客户！";
inline constexpr const char* kFormatDeleteOneCustomer = "确实要将%s客户资料删除吗？";
inline constexpr const char* kFormatDeleteCustomers = "确实要将这%d个客户资料删除吗？";
inline constexpr const char* kTextDeleting = "删除中...";
inline constexpr const char* kTextNoContactSelected = "未选中联系人";
inline constexpr const char* kFormatDeleteGroup = "确实要将%s分组删除吗？";
// The languages of the language popup, top to bottom, by number (their
// names are those of kLanguageTexts, kTextUnknown for 0).
inline constexpr int kCustomerLanguageTags[] = {0, 2, 3, 6, 4, 11, 13};
// Our own: captions, prompts and the marks of the languages.
inline constexpr const char* kTextAddGroup = "新建分组";
inline constexpr const char* kTextSearchCustomers = "搜索";
inline constexpr const char* kTextSearchPrompt = "搜索姓名、邮箱或公司";
inline constexpr const char* kTextAddCustomer = "添加客户";
inline constexpr const char* kTextEditCustomer = "编辑";
inline constexpr const char* kTextDeleteCustomer = "删除";
inline constexpr const char* kTextSaveCustomer = "保存";
inline constexpr const char* kTextCompanyPrompt = "公司名称";
inline constexpr const char* kTextChooseLanguage = "选择语种";
inline constexpr const char* kTextCustomerListName = "客户列表";
inline constexpr const char* kTextGroupListName = "分组列表";
inline constexpr const char* kTextCustomerPicture = "客户头像";
struct TLanguageMark {
  const char* StyleName;
  const char* Mark;
};
inline constexpr TLanguageMark kLanguageMarks[] = {
    {"English", "EN"}, {"Japanese", "JA"}, {"French", "FR"},
    {"Russian", "RU"}, {"Spanish", "ES"},  {"Arabic", "AR"},
};

// The inquiry viewer.
inline constexpr const char* kTextViewInquiryDelete = "删除";
inline constexpr const char* kTextViewInquiryReply = "回复";
inline constexpr const char* kTextViewInquiryFrom = "发件人：";

// Assistant tab: the user's card, the seven pages and their panels.
inline constexpr const char* kTextAssistantTitle = "Dravel助理";
inline constexpr const char* kTextAssistantPages[] = {
    "商品管理", "网店监控", "询盘跟单", "翻译服务", "客户管家", "情报数据", "需要帮助"};
inline constexpr const char* kTextUnUploadGoods =
    "您在Dravel中还未上传任何商品信息！\n这是发布商品到海外平台、获得订单的第一步！";
inline constexpr const char* kTextUploadNow = "现在上传";
inline constexpr const char* kTextLibraryHint =
    "要想实现一键铺货，需要先上传商品信息到总库\n以后直接选择总库中的商品，再指定需要铺货的平台\n"
    "现在就来丰富自己的商品总库吧！";
inline constexpr const char* kTextUploadGoods = "上传商品";
inline constexpr const char* kTextViewNow = "现在查看";
inline constexpr const char* kFormatGoodsStates =
    "共有 %d 件商品\n\r其中 %d 件商品未上架 %d 件商品已上架 %d 件商品已下架 %d 件商品上架审核中";
inline constexpr const char* kTextJoinNow = "现在参与";
inline constexpr const char* kTextLearnMore = "了解详情";
inline constexpr const char* kFormatNewInquiries = "共有 %d 封新的询盘邮件";
inline constexpr const char* kTextInquiriesOf = "其中";
inline constexpr const char* kTextInquiriesFrom = "封来自";
inline constexpr const char* kTextInquiriesPlatform = "平台  ";
inline constexpr const char* kFormatUngroupedContacts =
    "您有 %d 个联系人尚未归类\n\r归类您的联系人，以便后续的持续跟踪和管理";
inline constexpr const char* kTextGroupNow = "现在归类";
inline constexpr const char* kTextMailPromotion =
    "购买 邮件定向推广 增值服务\n向海外买家定向发送您的产品推广邮件\n按国家和行业筛选目标客户";
inline constexpr const char* kTextProductGroup = "商品归类";
inline constexpr const char* kTextCustomsData = "海关数据";
inline constexpr const char* kTextProductGroupSearch = "商品归类查询";
inline constexpr const char* kPromptHsName = "请输入查询内容（海关编码或商品描述）";
inline constexpr const char* kTextSearch = "查询";
inline constexpr const char* kTextHsCodeHead = "海关编码";
inline constexpr const char* kTextDescriptionHead = "商品描述";
inline constexpr const char* kCaptionQueryYear = "查询时间：";
inline constexpr const char* kTextLatestCustoms = "最新海关数据";
inline constexpr const char* kCaptionInOut = "进出口：";
inline constexpr const char* kTextImport = "进口";
inline constexpr const char* kTextExport = "出口";
inline constexpr const char* kCaptionHsCode = "HS 编码：";
inline constexpr const char* kPromptHsCode = "请输入海关编码";
inline constexpr const char* kTextStartStatistics = "开始统计";
inline constexpr const char* kCustomsHeads[] = {"国家编码", "国家名称", "金额"};
inline constexpr const char* kTextHotlineTitle = "客服热线";
inline constexpr const char* kTextInstantMessaging = "即时通讯";
inline constexpr const char* kTextConsultNow = "现在咨询";
inline constexpr const char* kTextCommonQuestions = "常见问题";
inline constexpr const char* kTextViewAll = "查看全部";
inline constexpr const char* kTextAssistantLoading = "正在加载";
inline constexpr const char* kTextQuerying = "正在查询";
inline constexpr const char* kTextQueryingMore = "正在查询...";
inline constexpr const char* kTextCustomsServerError = "服务器错误，请稍后再试！";
inline constexpr const char* kTextEnterHsCode = "请输入海关编码！";
inline constexpr const char* kTextNoCustomsYears = "获取海关可查询年度出错，请重新登录后重试";
inline constexpr const char* kTextChooseCustomsYear = "请选择海关查询时间！";
inline constexpr const char* kTextChooseInOut = "请选择进出口类型";
inline constexpr const char* kTextNoCustomsData = "未查询到海关数据";
inline constexpr const char* kTextEnterSearchKey = "请输入查询内容！";
// As the product search has always said it.
inline constexpr const char* kTextNoProductClasses = "未查询到查关数据";
inline constexpr const char* kTextNoRefreshContainer = "未指定刷新容器！";
inline constexpr const char* kFormatMailPromotionUrl = "%skendrimax/index.htm";
inline constexpr const char* kImConsultPath = "cgi/wpa.php?ln=1&key=";
// Marks the panels the tab adds to a page, so that a refill removes them
// and nothing else.
inline constexpr const char* kAssistantPanelMarker = "DA4E514D-DA8F-473B-A8A9-23E1120817A2";
// The goods tab: the toolbar, the titles, the empty page and the page bar.
inline constexpr const char* kTextAddProduct = "添加商品";
inline constexpr const char* kTextGoodsEdit = "编辑";
inline constexpr const char* kTextGoodsDelete = "删除";
inline constexpr const char* kTextGoodsToGroup = "分组";
inline constexpr const char* kTextGoodsUpShelf = "上架";
inline constexpr const char* kTextGoodsDownShelf = "下架";
inline constexpr const char* kTextHeaderName = "名称";
inline constexpr const char* kTextCreateTime = "创建时间";
inline constexpr const char* kTextOwnGroup = "所属分组";
inline constexpr const char* kTextOwnPlatform = "所属平台";
inline constexpr const char* kTextUpShelfTime = "上架时间";
inline constexpr const char* kTextSupplyTime = "供货时间";
inline constexpr const char* kTextDownShelfTime = "下架时间";
inline constexpr const char* kTextGoodsState = "商品状态";
inline constexpr const char* kTextGoodsOrigin = "商品原址";
inline constexpr const char* kTextNoProduct = "您暂时还没有添加任何商品！";
inline constexpr const char* kTextNoProductHint = "请点击下面按钮添加商品，如有任何疑问，请联系";
inline constexpr const char* kTextGoToPage = "跳转至";
inline constexpr const char* kTextGo = "Go";
inline constexpr const char* kTextWrongPageNumber = "您输的页码有误，请重新输入";
// Our own: the names of the tab's lists for assistive tools.
inline constexpr const char* kTextGoodsGroupListName = "商品分组";
inline constexpr const char* kTextGoodsListName = "商品列表";
// Actions on the checked goods: the refusal takes the state that forbids
// the action and the action's name.
inline constexpr const char* kFormatNoProductForAction =
    "未选择任何产品，或所选产品处于%s,不能进行%s操作";
inline constexpr const char* kTextStateListing = "上架审核或上架中";
inline constexpr const char* kTextStateIncomplete = "信息不完整";
inline constexpr const char* kTextStateGrouping = "分组中";
inline constexpr const char* kTextStateNotListed = "未上架状态";
inline constexpr const char* kTextNoProductToEdit = "未选中产品，不能编辑，请选择产品后进行编辑！";
inline constexpr const char* kTextListedNoEdit = "  已上架不能修改";
inline constexpr const char* kTextReviewingNoEdit = "  上架审核中不能修改";
inline constexpr const char* kTextAskDeleteGoods = "是否删除商品？";
inline constexpr const char* kTextDeletingGoods = "正在删除...";
inline constexpr const char* kTextDeleteDone = "删除成功";
inline constexpr const char* kTextUpdatingGroup = "更新分组中";
inline constexpr const char* kTextWordSupply = "供货";
inline constexpr const char* kTextWordUpShelf = "上架";
inline constexpr const char* kTextWorking = "中...";
inline constexpr const char* kFormatPutawayFailed = "您有 %d 个商品未%s成功，失败原因：%s";
inline constexpr const char* kTextTakingDown = "下架中...";
inline constexpr const char* kFormatTakeDownFailed = "您有 %d 个商品未下架成功，失败原因：%s";
// Library groups typed in place.
inline constexpr const char* kFormatAskDeleteGroup = "是否删除 %s 这个分组吗？";

// The mail-account binding wizard.
inline constexpr const char* kTextBindEmailCaption = "绑定邮箱";
inline constexpr const char* kTextBindEmailAddress = "邮箱地址：";
inline constexpr const char* kTextBindEmailPrompt = "请输入您的邮箱";
inline constexpr const char* kTextBindEmailPassword = "密码：";
inline constexpr const char* kTextBindEmailName = "显示名称：";
inline constexpr const char* kTextBindEmailNext = "下一步";
inline constexpr const char* kTextBindEmailBack = "上一步";
inline constexpr const char* kTextBindEmailClose = "关闭";
inline constexpr const char* kTextBindEmailFinish = "完成";
inline constexpr const char* kTextBindEmailHostType = "服务器类型：";
inline constexpr const char* kTextBindEmailPop3 = "POP3";
inline constexpr const char* kTextBindEmailPop3Host = "接收服务器：";
inline constexpr const char* kTextBindEmailSmtpHost = "发送服务器：";
inline constexpr const char* kTextBindEmailPort = "端口：";
inline constexpr const char* kTextBindEmailUseSsl = "安全连接(SSL)";
inline constexpr const char* kTextBindEmailCheck = "连通性测试";
inline constexpr const char* kTextBindEmailChangeHost = "修改服务器";
inline constexpr const char* kTextBindEmailBadAddress = "请输入正确的邮箱！";
inline constexpr const char* kTextBindEmailBadPassword = "请输入正确的密码！";
inline constexpr const char* kTextBindEmailSaving = "保存配置中...";
inline constexpr const char* kTextBindEmailLoading = "读取配置中...";
// A wait on a worker whose work the program's end dropped.
inline constexpr const char* kTextWorkerWaitDropped = "操作已取消";
inline constexpr const char* kTextBindEmailPop3Prefix = "pop.";
inline constexpr const char* kTextBindEmailSmtpPrefix = "smtp.";
inline constexpr const char* kTextBindEmailPop3SslPort = "995";
inline constexpr const char* kTextBindEmailPop3PlainPort = "110";
inline constexpr const char* kTextBindEmailSmtpSslPort = "465";
inline constexpr const char* kTextBindEmailSmtpPlainPort = "25";
// Our own: the save stops here when the business server gives no platform user.
inline constexpr const char* kTextBindEmailNoPlatformUser = "无法读取平台用户信息";
// Our own: the platform user refused the new address without a text.
inline constexpr const char* kTextBindEmailPlatformUserNotSaved = "无法保存平台用户信息";
// Our own: names of the controls that show no caption.
inline constexpr const char* kTextBindEmailSuggestionsName = "邮箱建议";
inline constexpr int kBindEmailSuggestionRowHeight = 40;
inline constexpr int kBindEmailSuggestionMaxHeight = 200;
inline constexpr int kBindEmailMaxPort = 10000;
inline constexpr int kLangBindEmailSaveRefused = 6120;
inline constexpr int kLangBindEmailSaved = 6128;
// The connectivity test.
inline constexpr const char* kTextCheckEmailCaption = "连通性测试";
inline constexpr const char* kTextCheckEmailConnectReceive = "连接接收服务器";
inline constexpr const char* kTextCheckEmailReceive = "收取邮件信息";
inline constexpr const char* kTextCheckEmailConnectSender = "连接发送服务器";
inline constexpr const char* kTextCheckEmailSend = "发送测试邮件";
inline constexpr const char* kTextCheckEmailProcessing = "正在检测中，请稍等……";
inline constexpr const char* kTextCheckEmailPause = "暂停";
inline constexpr const char* kTextCheckEmailClose = "关闭";
inline constexpr const char* kLogCheckEmailInit = kLogWriteMailInit;
inline constexpr const char* kLogCheckEmailUpdateStatus = "Ui_UpdateStatus";
inline constexpr const char* kLogCheckEmailUpdateStatusValue = "aStatus: %s;    aEmailStatus: %s";
inline constexpr int kLangCheckEmailPassed = 6101;
inline constexpr int kLangCheckEmailPop3Unreachable = 6103;
inline constexpr int kLangCheckEmailPasswordRefused = 6105;
inline constexpr int kLangCheckEmailNotSent = 6107;
inline constexpr int kLangCheckEmailNotReceived = 6108;
inline constexpr int kLangCheckEmailUserRefused = 6109;
inline constexpr int kLangCheckEmailDone = 6110;
// The developer's inquiry test form.
inline constexpr const char* kTextDebugFormName = "frmDebug";
inline constexpr const char* kTextDebugWrite = "写信";
inline constexpr const char* kTextDebugButton2 = "Button2";
inline constexpr const char* kTextDebugButton3 = "Button3";
inline constexpr const char* kTextDebugBindAccount = "配置账号";
inline constexpr const char* kTextDebugReceive = "收询盘";
inline constexpr const char* kTextDebugButton6 = "Button6";
inline constexpr const char* kTextDebugLoading = "正在加载...";
inline constexpr const char* kTextDebugDeleting = "正在删除...";
inline constexpr const char* kTextDebugDeleted = "删除成功";
inline constexpr const char* kTextDebugCancelled = "cancel";
inline constexpr const char* kTextDebugRunOk = "runOk";

// The inquiry tab.
inline constexpr const char* kTextInquiryTitle = "我的询盘";
inline constexpr const char* kTextInquiryReceive = "收取";
inline constexpr const char* kTextInquiryWrite = "写信";
inline constexpr const char* kTextInquiryReply = "回复";
inline constexpr const char* kTextInquiryView = "查看";
inline constexpr const char* kTextInquiryDelete = "删除";
inline constexpr const char* kTextInquirySearch = "搜索";
inline constexpr const char* kTextInquiryBuyNow = "现在购买";
inline constexpr const char* kTextInquiryPlatformsName = "平台";
inline constexpr const char* kTextInquiryContactsName = "联系人";
inline constexpr const char* kTextInquiryMailsName = "询盘邮件";
// The inquiry tab's actions.
inline constexpr const char* kTextSelectMailToReply = "请选择要回复的邮件！";
inline constexpr const char* kTextSelectMailToView = "请选择要查看的邮件！";
inline constexpr const char* kTextSelectMailToDelete = "请选择要删除的邮件！";
inline constexpr const char* kTextAskDeleteMail = "确实要删除邮件吗？";
inline constexpr const char* kFormatAskDeleteBuyerMails = "确实要删除联系人“%s”的所有询盘邮件吗？";
inline constexpr const char* kFormatAskResend = "邮件发送失败:%s，是否重试？";
inline constexpr const char* kFormatAskResendAgain =
    "邮件重发失败:%s, 是否再次重试？否则邮件将删除！";

// The inquiry tab's progress panel and its log lines.
inline constexpr const char* kTextInquiryTaskNumber = "任务：%d";
inline constexpr const char* kTextInquiryTaskWaiting = "%s……";
inline constexpr const char* kTextInquirySwitch = "共 %d 个邮件，第 %d 个邮件";
inline constexpr const char* kTextInquiryBytes = "%s / %s";
inline constexpr const char* kTextInquiryCycleFailed = "有错误发生";
// The language text in front of the subject of the mail being sent.
inline constexpr int kLangInquiryCurrentMail = 6119;
inline constexpr const char* kLogInquirySyncForList = "TFreInquiryInfo.SyncForList";
inline constexpr const char* kLogInquirySyncAction = "Action: %s";
inline constexpr const char* kLogInquiryAccountNotRefreshed = "询盘账户没有刷新";

}  // namespace ui
