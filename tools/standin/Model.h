#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/core/Json.h"
#include "framework/server/FormEncoder.h"

namespace standin {

using vostra::TJSONValue;

// A password as the stand-in keeps it: never the text itself.
struct TPasswordHash {
  std::string Salt;  // hexadecimal
  std::string Hash;  // hexadecimal
  int Iterations = 0;
};

// A product: its properties as the client reads and writes them (member kinds
// kept), and what the stand-in knows about it besides.
struct TProduct {
  TJSONValue Properties = TJSONValue::object();
  std::string GroupId;       // library goods: the product group, empty for none
  bool Listable = true;      // false: putting it on the shelf fails
  bool ToBeChanged = false;  // store goods: among the goods to be changed

  std::string Id() const;
  std::string Name() const;
};

struct TProductGroup {
  std::string GroupId;
  std::string GroupName;
};

struct TReport {
  std::string Name;
  std::string Url;
};

struct TStore {
  std::string PlatformId;
  std::string PlatformName;
  std::string Type;  // the platform kind
  std::string OpenReport;
  std::vector<TReport> Reports;
  std::int64_t ViewsToday = 0;
  std::int64_t VisitorsToday = 0;
  std::vector<TProduct> Goods;
};

struct TContactGroup {
  std::string GroupId;
  std::string Name;
};

struct TContact {
  std::string ContactId;
  std::string GroupId;  // empty: no group
  std::string Name;
  std::string Email;
  std::string Company;
  std::string IndustryId;
  std::int64_t TargetLangId = 0;
  std::string Remark;
  std::string Image;
};

struct TMessage {
  std::string MsgId;
  std::string Type;  // the assistant group, "1" to "6"
  std::string Text;
  std::int64_t Tag = 0;
  std::string Url;
};

// A buyer's inquiry as the business server relays it. Its mails are files of
// the stand-in's mail folder; the list links to them.
struct TInquiry {
  std::string InqueryId;
  std::int64_t Category = 0;
  std::int64_t SubCategory = 0;
  std::int64_t Direction = 0;
  std::string PlatformId;
  std::string PlatformType;
  std::string OuterProductId;
  std::string Buyer;
  // 0 new, 1 read, 2 deleted.
  std::int64_t State = 0;
  std::string SourceTitle;
  std::string TargetTitle;
  std::int64_t SourceLanguage = 0;
  std::int64_t TargetLanguage = 0;
  std::string SourceMail;  // empty: the list gives no link
  std::string TargetMail;
  // The HTML text of a platform message, sent as the content of a side
  // without a mail.
  std::string SourceText;
  std::string TargetText;
  std::string CreateDate;
};

// Profile and company fields: reply member name -> value.
using TFieldValues = std::map<std::string, std::string, std::less<>>;

struct TUser {
  std::string UserId;
  std::string Role = "1";
  // The login names: any of them logs in.
  std::string Account;
  std::string Email;
  std::string Mobile;
  TPasswordHash Password;
  TFieldValues Profile;
  TFieldValues Company;
  std::vector<TProductGroup> ProductGroups;
  std::vector<TProduct> Library;
  std::vector<TStore> Stores;
  std::vector<TContactGroup> ContactGroups;
  std::vector<TContact> Contacts;
  std::vector<TMessage> Messages;
  std::vector<TInquiry> Inquiries;

  TStore* FindStore(std::string_view aPlatformId);
  TProductGroup* FindProductGroup(std::string_view aGroupId);
  TContactGroup* FindContactGroup(std::string_view aGroupId);
  TContact* FindContact(std::string_view aContactId);
  // The goods of the library or of a store; null for an unknown platform.
  std::vector<TProduct>* Goods(std::string_view aPlatformId);
};

struct TIndustry {
  std::string IndustryId;
  std::string Name;
  std::string ParentId;
};

struct TCustomsConfig {
  std::string FreeYear;
  std::string PayQueryUrl;
  bool CanPayQuery = false;
};

// Trade figures of one HS code for one year, imports or exports.
struct TCustomsTrade {
  std::string Hs;
  std::string DespCn;
  std::string CountryNameCn;
  std::string Value;
  std::string CountryCode;
  std::string Year;
  std::string IsImp;  // "1" imports, "0" exports
};

// An HS code found by a key word.
struct TCustomsClass {
  std::string Key;
  std::string Code;
  std::string DespCn;
  std::string DespEn;
};

struct TNumberInfo {
  std::string Platfrom;
  std::int64_t Count = 0;
  std::string Url;
};

struct TInvitationCode {
  std::string Code;
  bool Used = false;
};

struct TVersion {
  TJSONValue Entry;  // as the seed gives it
  std::string SetupFile;
  std::string Sha256;  // of SetupFile, computed at start
};

// A mail that the mail service sends or received for a bound mail account.
struct TCloudMail {
  std::string MailId;
  std::int64_t SendType = 2;  // 1 the trader's sent mail, 2 a received one
  std::string PlatformId;
  std::string Title;
  std::string TargetTitle;
  std::string SendDate;
  std::string SendEmail;
  std::string ToEmail;
  std::string MailUid;
  std::int64_t SourceLanguage = 0;
  std::string MailHeadMd5;
  std::string SourceMail;  // empty: the list gives no "sourceurl"
  std::string TargetMail;
  std::string IsRead = "1";  // "2" read
  // Set by the receipt: the list no longer gives it.
  bool Received = false;
};

// A mail account bound with the mail service: what the binding stored, and
// the account's mails.
struct TMailAccount {
  std::string Email;
  // Of the account's POP3 password; empty until a binding gave one.
  TPasswordHash Password;
  // The fields of the last binding, the password left out.
  vostra::TFormFields Settings;
  // "isReceive" of the last receive-state request; empty when none came.
  std::string ReceiveType;
  std::vector<TCloudMail> CloudMails;

  TCloudMail* FindCloudMail(std::string_view aMailId);
};

// A mail the mail service accepted for sending.
struct TSentMail {
  // The fields as sent, percent-decoded, in order.
  vostra::TFormFields Fields;
  // The upload that "mail_info" named: the raw mail.
  std::string UploadId;

  std::string Field(std::string_view aName) const;
};

// A receipt of a cloud mail, as the client posted it.
struct TReceipt {
  std::string MailId;
  std::string SendType;
};

struct TUpload {
  std::string Id;
  std::string Name;
  std::uint64_t Size = 0;
};

// Everything the stand-in serves. The seed fills it; the state folder keeps
// the parts that clients change (users with all they own, used invitation
// codes, uploads).
struct TModel {
  std::vector<TUser> Users;
  std::vector<TIndustry> Industries;
  TCustomsConfig Customs;
  std::vector<TCustomsTrade> Trades;
  std::vector<TCustomsClass> Classes;
  std::vector<TNumberInfo> NumberInfo;
  std::vector<std::pair<std::string, std::string>> Links;  // reply member -> address
  std::vector<TInvitationCode> InvitationCodes;
  std::vector<TVersion> Versions;
  std::vector<TUpload> Uploads;
  std::vector<TMailAccount> MailAccounts;
  // Senders the mail service refuses: address -> "info" number.
  std::vector<std::pair<std::string, std::int64_t>> RefusedSenders;
  std::vector<TSentMail> SentMails;
  // Inquiry ids reported read, in order.
  std::vector<std::string> ReadStates;
  std::vector<TReceipt> Receipts;

  TUser* FindUser(std::string_view aUserId);
  // By account, e-mail or mobile number (ignoring case).
  TUser* FindUserByLogin(std::string_view aName);
  TUpload* FindUpload(std::string_view aId);
  // By address, ignoring case.
  TMailAccount* FindMailAccount(std::string_view aEmail);
  // The inquiry of that id among all users' inquiries.
  TInquiry* FindInquiry(std::string_view aInqueryId);
};

// Reply member names of the profile and company fields, in reply order.
const std::vector<std::string_view>& ProfileFieldNames();
const std::vector<std::string_view>& CompanyFieldNames();
// The fields as a JSON object in the order of aNames.
TJSONValue FieldValuesJson(const TFieldValues& aValues,
                           const std::vector<std::string_view>& aNames);
// Member names of the common links, in reply order.
const std::vector<std::string_view>& CommonLinkNames();

}  // namespace standin
