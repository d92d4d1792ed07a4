#pragma once

// Fixed texts of the business layer, used by code and tests alike.
namespace biz {

// Resource types. Neither refusal can happen here (a type outside the table
// does not compile, and the table's size is checked when compiling); the
// texts stay for what reads them.
inline constexpr const char* kTextResTypeNoConstruct = "不允许构造";
inline constexpr const char* kTextResTypeArrayOverflow = "资源类型数组越界！";

// Entity titles.
inline constexpr const char* kTextPlatformOperationalDataTitle = "平台运营数据";

// Product property rules: refusals of a value ...
inline constexpr const char* kTextRuleMustInput = "必须提供";
inline constexpr const char* kTextRuleNoMatch = "格式不匹配";
inline constexpr const char* kTextRuleTooLong = "太长";
inline constexpr const char* kTextRuleTooLarge = "太大";
inline constexpr const char* kTextRuleOutOfRange = "值域越界";
inline constexpr const char* kTextRuleInvalidValue = "无效值";
// ... and of a call.
inline constexpr const char* kTextRuleNilProduct = "参数错误，产品等于 nil";
inline constexpr const char* kTextRuleNotSupported = "不支持";
// Cannot happen here (a rule keeps ids and property rules in one list).
inline constexpr const char* kTextRuleInconsistent = "内部错误，数据不一致";
// A product rule refuses a second property rule of one id (the id follows)
// and a nil one.
inline constexpr const char* kTextRuleDuplicateId = "属性规则 Id 重复：";
inline constexpr const char* kTextRuleNilPropertyRule = "参数错误，属性规则等于 nil";

// Display names of the kinds of property rules, in the order of
// TProductPropertyRuleType (the currency kind shows as "整数").
inline constexpr const char* kTextRuleTypeNames[] = {"字符串",   "整数", "日期时间",
                                                     "图片列表", "列表", "下拉列表"};

// How the profiles library names the kinds and the styles of property rules,
// in the order of TProductPropertyRuleType and TProductPropertyRuleStyle
// (read without regard to case).
inline constexpr const char* kTextRuleTypeTexts[] = {"String",    "Currency", "DateTime",
                                                     "ImageList", "List",     "ComboList"};
inline constexpr const char* kTextRuleStyleTexts[] = {
    "Normal", "ProductModel", "ProductIndustry", "ProductGroup",
    "Image",  "File",         "ComboListComplex"};

// Server interfaces: the manager without server addresses, the store writes
// the server does not offer, a reply member that does not fit its entity.
inline constexpr const char* kTextServerUrlsMissing = "没有提供各服务器地址";
inline constexpr const char* kTextServerNotSupported = "暂未支持";
inline constexpr const char* kTextServerGetObjectError = "获取对象错误";
// Names of the built-in records the server interfaces report.
inline constexpr const char* kTextProductLibraryName = "商品总库";
inline constexpr const char* kTextProductGroupHasDeployedName = "已铺货商品";
inline constexpr const char* kTextProductGroupToBeDeployedName = "待修改商品";
inline constexpr const char* kTextCustomerGroupAllName = "全部联系人";
inline constexpr const char* kTextCustomerGroupNoneName = "未分组";

}  // namespace biz

namespace biz {

// Local databases and data folders.
inline constexpr const char* kTextDataDirectoryMissing = "数据目录不存在！";
inline constexpr const char* kTextAppDbNotCreated = "应用数据库没有创建！";
inline constexpr const char* kTextBadLibraryFileName = "无效的库文件名！";
inline constexpr const char* kTextBadProductRuleLibrary = "不支持或无效的产品规则库！";

}  // namespace biz

namespace biz {

// Customers and the assistant page: folder titles and the names of the six
// fixed assistant groups, in the order of their ids "1" to "6".
inline constexpr const char* kTextCustomerFolderTitle = "客户夹";
inline constexpr const char* kTextAssistantFolderTitle = "助理夹";
inline constexpr const char* kTextAssistantGroupNames[] = {"系统消息", "站内消息", "其它消息",
                                                           "平台消息", "询盘消息", "商品消息"};
// Update check (debug log lines): the version list could not be fetched; it
// could not be read or analysed (the exception's class name and message).
inline constexpr const char* kTextUpdateInfoDownloadFailed = "下载 升级信息文件 时发生错误";
inline constexpr const char* kTextUpdateInfoAnalyseFailed =
    "分析 升级信息文件 时发生 异常：%s - %s";
// Business configuration.
inline constexpr const char* kTextConfigFolderTitle = "配置夹";
inline constexpr const char* kTextNormalConfigItemTitle = "普通设置";
inline constexpr const char* kTextIndustryConfigItemTitle = "行业";

// Platform kinds.
inline constexpr const char* kTextPlatformNumberInfoTitle = "平台数量信息";

}  // namespace biz
