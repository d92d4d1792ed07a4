/*
 * Pins the exact results of the mail helpers for sizes, path characters, addresses and account
 * folder names. Tables of input and expected output drive most checks, and a mismatch prints the
 * input that caused it. The tests share no state; the address list is changed in place, and long
 * folder names are also judged by length, uniqueness and valid UTF-8.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "framework/core/Text.h"
#include "inquiry/data/AccountFolder.h"
#include "inquiry/mime/EmailAddress.h"
#include "inquiry/util/MailUtils.h"

using namespace inquiry;

TEST(MailHelpers, FormatByteSize) {
  // Digits are cut, not rounded: 10239 / 1024 is 9.999 and gives "9.99 KB". 1000 KB would need
  // four digits, so it moves up a unit to 0.976 and shows as "0.97 MB".
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "0 字节"},
      {1023, "1023 字节"},
      {1024, "1.00 KB"},
      {1535, "1.49 KB"},
      {1536, "1.50 KB"},
      {10 * 1024 - 1, "9.99 KB"},
      {150 * 1024 + 1000, "150 KB"},
      {1000 * 1024, "0.97 MB"},
      {20'971'520, "20.0 MB"},
      {5LL * 1024 * 1024 * 1024, "5.00 GB"},
      {3LL << 40, "3.00 TB"},
      {INT64_MAX, "7.99 EB"},
  };
  for (const auto& [size, text] : cases) EXPECT_EQ(FormatByteSize(size), text) << size;
}

TEST(MailHelpers, ReplaceInvalidPathChars) {
  EXPECT_EQ(ReplaceInvalidPathChars("a:b?c"), "a_b_c");
  EXPECT_EQ(ReplaceInvalidPathChars("Re: 报价? <1/2> \"x\" *|\\"), "Re_ 报价_ _1_2_ _x_ ___");
  EXPECT_EQ(ReplaceInvalidPathChars(std::string("t\x01\tn\x1F", 5)), "t__n_");
  EXPECT_EQ(ReplaceInvalidPathChars("plain.txt"), "plain.txt");
}

TEST(MailHelpers, IsValidEmail) {
  // True means that the text contains an address, not that the whole text is one. The domain needs
  // a dot, so "a@b" fails.
  const std::pair<const char*, bool> cases[] = {
      {"x a@b.cn y", true},
      {"a@b", false},
      {"first.last+tag@mail.example.com", true},
      {"", false},
      {"张三 <zs@qq.com>", true},
      {"@b.cn", false},
  };
  for (const auto& [text, valid] : cases) EXPECT_EQ(IsValidEmail(text), valid) << text;
}

TEST(MailHelpers, FirstAndSplitEmailAddress) {
  const std::pair<const char*, const char*> cases[] = {
      {"张三 <a@b.cn>, c@d.cn", "a@b.cn"},
      {"=?UTF-8?B?5byg5LiJ?= <zs@e.cn>", "zs@e.cn"},
      {"\"Li, Si\" <ls@f.cn>", "ls@f.cn"},
      {"Team: x@g.cn, y@g.cn;", "x@g.cn"},
      {"", ""},
      {"   ", ""},
      {"not an address", ""},
  };
  for (const auto& [text, address] : cases) EXPECT_EQ(FirstEmailAddress(text), address) << text;

  std::string user, address;
  EXPECT_TRUE(SplitEmailAddress("Buyer Name <buyer@shop.com>", user, address));
  EXPECT_EQ(user, "buyer");
  EXPECT_EQ(address, "buyer@shop.com");
  // Text without "@" still succeeds: both outputs get the trimmed input.
  EXPECT_TRUE(SplitEmailAddress(" nobody ", user, address));
  EXPECT_EQ(user, "nobody");
  EXPECT_EQ(address, "nobody");
}

TEST(MailHelpers, NormalizeAddressList) {
  struct TEntry {
    std::string Name;
    std::string Address;
  };
  // A blank name takes the part before "@". An address with non-ASCII characters moves into Name,
  // replacing even "Named", and leaves Address empty.
  std::vector<TEntry> list = {
      {"  ", "buyer@shop.com"},
      {"Seller", "seller@shop.com"},
      {"", "张三@例子.中国"},
      {"Named", "ü@x.de"},
  };
  NormalizeAddressList(list);
  EXPECT_EQ(list[0].Name, "buyer");
  EXPECT_EQ(list[0].Address, "buyer@shop.com");
  EXPECT_EQ(list[1].Name, "Seller");
  EXPECT_EQ(list[2].Name, "张三@例子.中国");
  EXPECT_EQ(list[2].Address, "");
  EXPECT_EQ(list[3].Name, "ü@x.de");
  EXPECT_EQ(list[3].Address, "");
}

TEST(MailHelpers, AccountFolderName) {
  const std::string longId(300, 'a');
  // An escape is "%" and the byte in hex, so "/" becomes "%2F". A reserved device name has just
  // its first letter escaped, which is enough to break the match. Since "%" itself becomes "%25",
  // the lone "%" for an empty id cannot clash with another id.
  const std::pair<std::string, std::string> cases[] = {
      {"plain-id_42@example.com", "plain-id_42@example.com"},
      {"a/b", "a%2Fb"},
      {"a\\b:c", "a%5Cb%3Ac"},
      {".", "%2E"},
      {"..", "%2E%2E"},
      {"con.txt", "%63on.txt"},
      {"LPT9", "%4CPT9"},
      {"aux .log", "%61ux .log"},
      {"console", "console"},
      {"COM0", "COM0"},
      {"x%y", "x%25y"},
      {"trailing.", "trailing%2E"},
      {" lead and trail ", "%20lead and trail%20"},
      {"中文账户", "中文账户"},
      {std::string("bad\xFFutf8\x01", 9), "bad%FFutf8%01"},
      {"", "%"},
  };
  for (const auto& [id, name] : cases) EXPECT_EQ(AccountFolderName(id), name) << id;

  const std::string cut = AccountFolderName(longId);
  EXPECT_LE(cut.size(), kMaxAccountFolderNameBytes);
  EXPECT_EQ(cut.substr(0, 166), std::string(166, 'a'));
  // No escape yields "%%", so it marks a cut name: 166 bytes of prefix, 2 of marker and 32 that
  // tell long ids apart make 200.
  EXPECT_EQ(cut.substr(166, 2), "%%");
  EXPECT_EQ(cut.size(), 200u);

  // Long ids with a common prefix stay apart; a cut never splits a character
  // or an escape.
  std::set<std::string> names;
  for (const std::string& tail :
       {std::string("x"), std::string("y"), std::string("/"), std::string(10, 'z')})
    names.insert(AccountFolderName(longId + tail));
  EXPECT_EQ(names.size(), 4u);
  // The 80 slashes grow to 240 bytes. 166 is not a multiple of 3, so the prefix has to end at 165,
  // after 55 escapes.
  const std::string chinese = AccountFolderName(std::string(80, '/') + "中文中文中文中文中文");
  EXPECT_TRUE(vostra::IsValidUtf8(chinese));
  EXPECT_EQ(chinese.find("%%") % 3, 0u);  // only whole "%2F" escapes before the marker
  const std::string wide =
      AccountFolderName(std::string(70, 'a') + std::string(60, 'x') +
                        "中文中文中文中文中文中文中文中文中文中文中文中文中文中文中文");
  EXPECT_TRUE(vostra::IsValidUtf8(wide));
  EXPECT_LE(wide.size(), kMaxAccountFolderNameBytes);
}
