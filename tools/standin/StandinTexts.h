#pragma once

#include <cstddef>
#include <string_view>

namespace standin {

// Error codes of refused business actions; the screens know their texts.
inline constexpr std::string_view kErrBadParameters = "E0000002";
inline constexpr std::string_view kErrUnknownAccount = "E0000003";
inline constexpr std::string_view kErrUnknownContact = "E0000004";
inline constexpr std::string_view kErrWrongCredentials = "E0000005";
inline constexpr std::string_view kErrContactExists = "E0000006";
inline constexpr std::string_view kErrUnknownProduct = "E0000013";
inline constexpr std::string_view kErrGroupExists = "E0000014";
inline constexpr std::string_view kErrUnknownGroup = "E0000015";
inline constexpr std::string_view kErrProductInStore = "E0000016";
inline constexpr std::string_view kErrUnknownStore = "E0000017";
inline constexpr std::string_view kErrProductDetails = "E0000019";
inline constexpr std::string_view kErrWrongInvitationCode = "E0000020";
inline constexpr std::string_view kErrUnknownInquiry = "E0000021";
// "errInfo" of a refused inquiry action, shown by the engine beside the code.
inline constexpr std::string_view kInfoWrongCredentials = "wrong user id or password";
inline constexpr std::string_view kInfoUnknownAccount = "unknown user id";
inline constexpr std::string_view kInfoUnknownInquiry = "unknown inquiry id";

// "info" numbers of the mail service: entries of the engine's language table.
inline constexpr int kInfoMailListRefused = 6059;
inline constexpr int kInfoMailRefused = 6123;
inline constexpr int kInfoBindingRefused = 6038;
// "info" of a refused receipt: a text, shown as it is.
inline constexpr std::string_view kInfoUnknownMailId = "unknown mail_id or send_type";

// Where the peers live on the one port.
inline constexpr std::string_view kMountBusiness = "/Parvex/";
inline constexpr std::string_view kMountUpdate = "/Orvane/";
inline constexpr std::string_view kMountFiles = "/files/";
inline constexpr std::string_view kMountMailService = "/Quellin/";
inline constexpr std::string_view kMountFileManager = "/FileManager/";
// The pictures of the mail templates' attachment box (file-type icons).
inline constexpr std::string_view kMountAttachIcon = "/attachicon/";
// The product web site's sign-up page (the seed's "registerUrl") and the page
// its form leads to, whose text tells the client that the account is made.
inline constexpr std::string_view kMountRegister = "/account/register";
inline constexpr std::string_view kRegisterPage =
    "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>注册</title>\n"
    "<style>body{font-family:sans-serif;margin:40px;color:#1F2933}"
    "label{display:block;margin:12px 0 4px}input{width:260px;padding:6px}"
    "button{display:block;margin-top:18px;padding:8px 28px}</style></head>\n"
    "<body><h1>注册新账户</h1>\n"
    "<form method=\"post\" action=\"/account/register/done\">\n"
    "<label for=\"username\">用户名</label><input id=\"username\" name=\"username\">\n"
    "<label for=\"password\">密码</label>"
    "<input id=\"password\" name=\"password\" type=\"password\">\n"
    "<button id=\"submit\" type=\"submit\">注册</button>\n"
    "</form></body></html>\n";
inline constexpr std::string_view kRegisterDonePage =
    "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>注册完成</title></head>\n"
    "<body><h1>注册完成</h1>\n"
    "<p>parvex/clientLogin!clientFunc.action?func=login</p></body></html>\n";
// The seeded raw mails that the inquiry and cloud-mail lists link to, below
// the business server and the mail service.
inline constexpr std::string_view kMailFilesFolder = "mail/";

// Ids the client and the stand-in share.
inline constexpr std::string_view kProductLibraryId = "DEFAULT_PLATFORM_001";
inline constexpr std::string_view kDistributionPlatformKind = "9999";
inline constexpr std::string_view kDistributionStoreName = "分销平台";
inline constexpr std::string_view kCustomerGroupAll = "all";
inline constexpr std::string_view kCustomerGroupNone = "-1";
inline constexpr std::string_view kCustomerGroupAllGuid = "96801BCB-6487-4ACA-B3AE-EC4073E2363C";
inline constexpr std::string_view kCustomerGroupNoneGuid = "15223B01-3FEA-4EF1-9EC7-F33973218184";
inline constexpr std::string_view kProductGroupNone = "-1";
inline constexpr std::string_view kStatusToBeChanged = "8";
inline constexpr std::string_view kStatusPutOnShelf = "6";
inline constexpr std::string_view kStatusTakeOffShelf = "3";

// Product properties the stand-in itself reads or keeps.
inline constexpr std::string_view kPropProductId = "productId";
inline constexpr std::string_view kPropProductName = "productName";
inline constexpr std::string_view kPropProductState = "productState";
inline constexpr std::string_view kPropGroupName = "groupName";
inline constexpr std::string_view kPropCreateDate = "createDate";
inline constexpr std::string_view kPropStock = "stock";
// The state of a product saved new, and of one put into a store to be changed.
inline constexpr int kStateNewlyAdded = 5;

// Files of the state folder.
inline constexpr std::string_view kStateFileName = "state.json";
inline constexpr std::string_view kStateFilesFolder = "files";
inline constexpr int kStateFormat = 1;

// File-manager requests ("?do=u" uploads, "?do=d" downloads).
inline constexpr std::string_view kFileManagerUpload = "u";
inline constexpr std::string_view kFileManagerDownload = "d";

// Limits on what clients send and what the seed may hold.
inline constexpr std::size_t kMaxUploadBytes = 64u * 1024u * 1024u;
inline constexpr std::size_t kMaxSeedBytes = 32u * 1024u * 1024u;
inline constexpr std::size_t kMaxFileNameLength = 120;
// The smallest rule library the client copies; the generated one is larger.
inline constexpr std::size_t kGeneratedRuleLibraryBytes = 51'200 + 512;

inline constexpr std::string_view kPlaceholderPage =
    "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Orvane stand-in</title></head>\n"
    "<body><h1>Orvane stand-in</h1><p>This page stands in for a page of the product web "
    "site.</p></body></html>\n";
inline constexpr std::string_view kNotFoundText = "not found";

}  // namespace standin
