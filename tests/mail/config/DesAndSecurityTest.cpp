/*
 * Checks password encryption through the configuration manager and that secrets stay out of the
 * log. The first tests load a manager over the fixture's folders; the last starts the file log,
 * runs a manager through an encrypt and decrypt round trip, stops the log and searches its text.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/des/Des.h"
#include "inquiry/Texts.h"
#include "tests/framework/log/LogFixture.h"
#include "tests/mail/config/ConfigFixture.h"
#include "tests/support/Raised.h"

using namespace inquiry;
using orvane::test::MailConfigFixture;
using orvane::test::RaisedText;

namespace {

class DesAndSecurityTest : public MailConfigFixture {};

}  // namespace

TEST_F(DesAndSecurityTest, EncryDesRoundTripsUnderTheConfiguredKey) {
  for (const char* key : {static_cast<const char*>(nullptr), "Qw1Er2Ty"}) {
    SCOPED_TRACE(key ? key : "default key");
    WriteProgramConfig(key ? std::string("[Security]\nPasswordKey=") + key + "\n" : "");
    auto config = LoadConfig();
    const std::string usedKey = key ? key : std::string(vostra::kDefaultPasswordKey);
    for (const char* password : {"secret-1", "é", "", "12345678"}) {
      std::string token = config->EncryDes(password);
      // The token is the digit 2 followed by the DES text in hex, so DecryDes has to take off that
      // first character before it decodes.
      EXPECT_EQ(token, "2" + vostra::DesEncryptHex(password, usedKey));
      EXPECT_EQ(config->DecryDes(token), password);
    }
  }
}

TEST_F(DesAndSecurityTest, CharactersAboveLatin1AreRefused) {
  auto config = LoadConfig();
  EXPECT_EQ(RaisedText([&] { config->EncryDes("pass中"); }), kTextPasswordUnsupportedChar);
  // ÿ is U+00FF, the last Latin-1 character, and is still accepted; 中 lies above that limit.
  EXPECT_EQ(RaisedText([&] { config->EncryDes("ÿ"); }), "(nothing raised)");
}

class DesLogTest : public orvane::test::LogFixture {};

TEST_F(DesLogTest, NoKeyOrTokenReachesTheLog) {
  WriteIni(
      "[Log]\nLogToMode=File\nLogOutLevel=Debug\n[Application]\nNorvikUserPwd=NorvikSecret9\n"
      "[Security]\nPasswordKey=Lk5Mn6Op\nPromotKey=Pq7Rs8Tu\n");
  vostra::TLog::Start({"Orvane"});
  unsetenv("ZELKOR2FOLDER");
  std::string token;
  {
    TConfigManager config;
    token = config.EncryDes("MailPassword1");
    EXPECT_EQ(config.DecryDes(token), "MailPassword1");
  }
  vostra::TLog::Stop();
  const std::string log = LogText();
  // The encrypted token is searched for as well, not only the plain secrets.
  for (const std::string& secret :
       {std::string("Lk5Mn6Op"), std::string("Pq7Rs8Tu"), std::string("NorvikSecret9"),
        std::string("MailPassword1"), token})
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;
}
