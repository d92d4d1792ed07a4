#pragma once

#include <mutex>
#include <string>

#include "framework/core/Ref.h"
#include "framework/core/Types.h"
#include "framework/rc/RcObject.h"
#include "inquiry/res/ResId.h"

namespace inquiry {

// Which mails an account receives.
enum TReceiveMailMode { rmmAll = 0, rmmForeign = 1 };

// The smallest date older files know (0100-01-01): receive everything.
vostra::TDateTime MinAccountDate();

// The settings of one mail account, with the values of a new account.
struct TAccountValues {
  std::string Name;
  std::string Email;
  std::string Pop3Host;
  int Pop3Port = 110;
  std::string Pop3User;
  std::string Pop3Password;
  bool Pop3UseSsl = false;
  std::string SmtpHost;
  int SmtpPort = 25;
  std::string SmtpUser;
  std::string SmtpPassword;
  // The outgoing server logs in with the incoming server's credentials.
  bool SmtpUsePop3 = true;
  bool SmtpUseSsl = false;
  bool AutoReveiveSend = true;
  // Minutes.
  int AutoReveiveSendInterval = 10;
  // A day without time of day.
  vostra::TDateTime AutoReveiveEarliestDate = MinAccountDate();
  bool UseSign = false;
  std::string Nickname;
  std::string Icon;
  std::string SignName;
  std::string Signature;
  TReceiveMailMode ReceiveMailType = rmmAll;
};

// A mail account: its id and its settings. A cached record is read by the
// main thread and the mail thread while either may change it, so every
// value is read and written under the record's own lock (getters hand out
// copies). Made only with an id, by the stored form TRcAccountForSqlite.
class TRcAccount : public vostra::TRcObject {
 public:
  TRcResId* ResId() const { return FResId.get(); }

  std::string Name() const { return Get(&TAccountValues::Name); }
  void SetName(const std::string& aValue) { Set(&TAccountValues::Name, aValue); }
  std::string Email() const { return Get(&TAccountValues::Email); }
  void SetEmail(const std::string& aValue) { Set(&TAccountValues::Email, aValue); }
  std::string Pop3Host() const { return Get(&TAccountValues::Pop3Host); }
  void SetPop3Host(const std::string& aValue) { Set(&TAccountValues::Pop3Host, aValue); }
  int Pop3Port() const { return Get(&TAccountValues::Pop3Port); }
  void SetPop3Port(int aValue) { Set(&TAccountValues::Pop3Port, aValue); }
  std::string Pop3User() const { return Get(&TAccountValues::Pop3User); }
  void SetPop3User(const std::string& aValue) { Set(&TAccountValues::Pop3User, aValue); }
  // Never logged; stored protected.
  std::string Pop3Password() const { return Get(&TAccountValues::Pop3Password); }
  void SetPop3Password(const std::string& aValue) { Set(&TAccountValues::Pop3Password, aValue); }
  bool Pop3UseSsl() const { return Get(&TAccountValues::Pop3UseSsl); }
  void SetPop3UseSsl(bool aValue) { Set(&TAccountValues::Pop3UseSsl, aValue); }
  std::string SmtpHost() const { return Get(&TAccountValues::SmtpHost); }
  void SetSmtpHost(const std::string& aValue) { Set(&TAccountValues::SmtpHost, aValue); }
  int SmtpPort() const { return Get(&TAccountValues::SmtpPort); }
  void SetSmtpPort(int aValue) { Set(&TAccountValues::SmtpPort, aValue); }
  std::string SmtpUser() const { return Get(&TAccountValues::SmtpUser); }
  void SetSmtpUser(const std::string& aValue) { Set(&TAccountValues::SmtpUser, aValue); }
  // Never logged; stored protected.
  std::string SmtpPassword() const { return Get(&TAccountValues::SmtpPassword); }
  void SetSmtpPassword(const std::string& aValue) { Set(&TAccountValues::SmtpPassword, aValue); }
  bool SmtpUsePop3() const { return Get(&TAccountValues::SmtpUsePop3); }
  void SetSmtpUsePop3(bool aValue) { Set(&TAccountValues::SmtpUsePop3, aValue); }
  bool SmtpUseSsl() const { return Get(&TAccountValues::SmtpUseSsl); }
  void SetSmtpUseSsl(bool aValue) { Set(&TAccountValues::SmtpUseSsl, aValue); }
  bool AutoReveiveSend() const { return Get(&TAccountValues::AutoReveiveSend); }
  void SetAutoReveiveSend(bool aValue) { Set(&TAccountValues::AutoReveiveSend, aValue); }
  int AutoReveiveSendInterval() const { return Get(&TAccountValues::AutoReveiveSendInterval); }
  void SetAutoReveiveSendInterval(int aValue) {
    Set(&TAccountValues::AutoReveiveSendInterval, aValue);
  }
  vostra::TDateTime AutoReveiveEarliestDate() const {
    return Get(&TAccountValues::AutoReveiveEarliestDate);
  }
  void SetAutoReveiveEarliestDate(vostra::TDateTime aValue) {
    Set(&TAccountValues::AutoReveiveEarliestDate, aValue);
  }
  bool UseSign() const { return Get(&TAccountValues::UseSign); }
  void SetUseSign(bool aValue) { Set(&TAccountValues::UseSign, aValue); }
  std::string Nickname() const { return Get(&TAccountValues::Nickname); }
  void SetNickname(const std::string& aValue) { Set(&TAccountValues::Nickname, aValue); }
  std::string Icon() const { return Get(&TAccountValues::Icon); }
  void SetIcon(const std::string& aValue) { Set(&TAccountValues::Icon, aValue); }
  std::string SignName() const { return Get(&TAccountValues::SignName); }
  void SetSignName(const std::string& aValue) { Set(&TAccountValues::SignName, aValue); }
  std::string Signature() const { return Get(&TAccountValues::Signature); }
  void SetSignature(const std::string& aValue) { Set(&TAccountValues::Signature, aValue); }
  TReceiveMailMode ReceiveMailType() const { return Get(&TAccountValues::ReceiveMailType); }
  // Keeps the choice and tells the mail service (through the server driver)
  // which mails this address receives; the service's exception passes on.
  void SetReceiveMailType(TReceiveMailMode aValue);

  // All settings at once, as one consistent copy.
  TAccountValues Values() const;

  // The name, else "<id: ...>" with the id's text.
  std::string ToString() const override;

 protected:
  explicit TRcAccount(vostra::Ref<TRcResId> aResId) : FResId(std::move(aResId)) {}
  ~TRcAccount() override = default;

  // Replaces every setting without telling anybody (defaults, loading).
  void AssignValues(TAccountValues aValues);

 private:
  template <class T>
  T Get(T TAccountValues::*aField) const {
    std::lock_guard lock(FValuesLock);
    return FValues.*aField;
  }
  template <class T, class V>
  void Set(T TAccountValues::*aField, V&& aValue) {
    std::lock_guard lock(FValuesLock);
    FValues.*aField = std::forward<V>(aValue);
  }

  const vostra::Ref<TRcResId> FResId;
  mutable std::mutex FValuesLock;
  TAccountValues FValues;
};

}  // namespace inquiry
