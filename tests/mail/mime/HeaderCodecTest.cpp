/*
 * Checks the text layer below the mail headers in both directions. Values are encoded into folded
 * header lines, with UTF-8 base64 words where plain ASCII will not do. For reading, charset labels
 * are first replaced by wider charsets and words cut inside a character are joined, so that a
 * decoder then sees whole characters. The charset tests cover the conversion of the bytes
 * themselves, including fallbacks and replacement characters.
 */
#include <gtest/gtest.h>

#include "framework/core/Text.h"
#include "framework/util/Base64.h"
#include "inquiry/mime/Charsets.h"
#include "inquiry/mime/HeaderCodec.h"

using namespace inquiry::internal;

TEST(HeaderCodec, PrintableAsciiStaysAndTheRestBecomesUtf8BWords) {
  // The result starts with the space after the colon and ends with the line break passed in. The
  // field name is not part of it.
  EXPECT_EQ(EncodeUnstructuredValue("Subject", "Plain words", "\r\n"), " Plain words\r\n");
  // A Latin accent alone would tempt an encoder into Q; the mail service expects B.
  EXPECT_EQ(EncodeUnstructuredValue("Subject", "résumé", "\r\n"), " =?utf-8?B?csOpc3Vtw6k=?=\r\n");
  // What a reader would take for an encoded word is encoded itself.
  EXPECT_EQ(EncodeUnstructuredValue("X", "=?x?", "\n"), " =?utf-8?B?PT94Pw==?=\n");
  // An empty value still gives the space and the line break, so the field remains a complete line.
  EXPECT_EQ(EncodeUnstructuredValue("X", "", "\n"), " \n");
}

TEST(HeaderCodec, LongValuesFoldWithinTheLineAndNeverSplitACharacter) {
  std::string text;
  // Each round adds 10 bytes, two characters of three bytes and one of four, 400 in all.
  // Characters of mixed width make it likely that a careless cut falls inside one.
  for (int i = 0; i < 40; ++i) text += "询盘😀";
  std::string value = EncodeUnstructuredValue("Subject", text, "\r\n");
  std::string decoded;
  // Starts with the field name because it shares the first line with the value and counts towards
  // its 76 columns.
  std::string line = "Subject:";
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value.compare(i, 2, "\r\n") == 0) {
      EXPECT_LE(line.size(), 76u) << line;
      line.clear();
      // Steps over the CR; the loop's own increment then steps over the LF.
      ++i;
      continue;
    }
    line += value[i];
  }
  // Every word decodes to whole UTF-8 characters.
  std::size_t at = 0;
  while ((at = value.find("=?utf-8?B?", at)) != std::string::npos) {
    // The marker "=?utf-8?B?" is 10 characters long. Base64 has no question mark, so the next "?="
    // is the end of this word, even after padding.
    std::size_t end = value.find("?=", at + 10);
    auto bytes = vostra::Base64Decode(value.substr(at + 10, end - at - 10));
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(vostra::IsValidUtf8(*bytes));
    decoded += *bytes;
    at = end;
  }
  // The words are joined without the line breaks and spaces between them, which a reader drops
  // between adjacent encoded words.
  EXPECT_EQ(decoded, text);
}

TEST(HeaderCodec, AddressesQuoteOrEncodeTheirNames) {
  // One entry for each way to write a name: as it is, quoted because of its comma, encoded, left
  // out together with the angle brackets, and quoted with escaped quotes inside.
  inquiry::TMailAddressList list{{"Li Si", "li@example.cn"},
                                 {"Buyer, Inc.", "b@example.com"},
                                 {"王喆", "w@example.cn"},
                                 {"", "bare@example.com"},
                                 {"Say \"hi\"", "q@example.com"}};
  // The folds follow from the width. "To:" with the first two addresses takes 57 columns, and the
  // third would add 37, so it moves to the next line. That line reaches 68 columns with the last
  // name; its address would add 16, so the break falls between name and address.
  EXPECT_EQ(EncodeAddressValue("To", list, "\r\n"),
            " Li Si <li@example.cn>, \"Buyer, Inc.\" <b@example.com>,\r\n"
            " =?utf-8?B?546L5ZaG?= <w@example.cn>, bare@example.com, \"Say \\\"hi\\\"\"\r\n"
            " <q@example.com>\r\n");
}

TEST(HeaderCodec, CharsetLabelsReadAsTheirSupersets) {
  // Labels are matched without regard to case or surrounding spaces. A label that has no wider
  // charset comes back as it was written.
  for (auto [label, expected] : {std::pair{"gb2312", "GB18030"},
                                 {"GBK", "GB18030"},
                                 {" x-gbk ", "GB18030"},
                                 {"cp936", "GB18030"},
                                 {"Big5", "CP950"},
                                 {"utf-8", "utf-8"},
                                 {"iso-8859-1", "iso-8859-1"}})
    EXPECT_EQ(DecodingCharset(label), expected) << label;
  // The label alone is exchanged. The language suffix "*zh", the encoding letter and the encoded
  // text stay, and so does a utf-8 word.
  EXPECT_EQ(MapHeaderCharsets("=?gb2312?B?AA==?= and =?GBK*zh?Q?x?= =?utf-8?B?AA==?="),
            "=?GB18030?B?AA==?= and =?GB18030*zh?Q?x?= =?utf-8?B?AA==?=");
  // In an extended parameter the charset stands before the first apostrophe. Both the numbered
  // form "filename*0*" and a quoted value are recognised.
  EXPECT_EQ(MapHeaderCharsets("attachment; filename*0*=gb2312''%B9%E6; name*=\"big5'zh'%A4\""),
            "attachment; filename*0*=GB18030''%B9%E6; name*=\"CP950'zh'%A4\"");
  // Looks like the start of a word and of a parameter but is neither, so it passes through
  // unchanged.
  EXPECT_EQ(MapHeaderCharsets("a =? b *= c"), "a =? b *= c");
}

TEST(HeaderCodec, WordsSplitInsideACharacterAreJoined) {
  // "新品" split after its fourth byte, each half padded.
  EXPECT_EQ(JoinSplitWords("=?utf-8?B?5paw5Q==?=\r\n =?utf-8?B?k4E=?= tail"),
            "=?utf-8?B?5paw5ZOB?= tail");
  // Q texts can simply be put together. Charset and encoding letter match without regard to case,
  // and the spelling of the first word is kept.
  EXPECT_EQ(JoinSplitWords("=?utf-8?Q?=E6=96?= =?UTF-8?q?=B0?="), "=?utf-8?Q?=E6=96=B0?=");
  // Different charsets, or text between, stay apart.
  EXPECT_EQ(JoinSplitWords("=?gbk?B?AA==?= =?utf-8?B?AA==?="), "=?gbk?B?AA==?= =?utf-8?B?AA==?=");
  EXPECT_EQ(JoinSplitWords("=?utf-8?B?AA==?= x =?utf-8?B?AA==?="),
            "=?utf-8?B?AA==?= x =?utf-8?B?AA==?=");
}

TEST(Charsets, LabelledTextBecomesUtf8WithReplacementsForBadBytes) {
  // The order matters. The UTF-8 bytes of "中文" would also pair up as three two-byte GB18030
  // sequences, so UTF-8 is tried first. D6 D0 CE C4 is not valid UTF-8 and therefore falls through
  // to GB18030.
  const std::vector<std::string> fallbacks{"UTF-8", "GB18030"};
  struct TRow {
    std::string Bytes, Label, Expected;
  };
  // Bad bytes are replaced singly and the text around them survives: each FF gives one U+FFFD, "Z"
  // stays, and the lone lead byte 81 at the end gives another.
  for (const TRow& row : {
           // A GBK-only character under a GB2312 label, and one only GB18030 has.
           TRow{"\x86\xb4\x95\x32\x82\x36", "gb2312", "喆\U00020000"},
           TRow{"\x95\x32\x82\x36", "gbk", "\U00020000"},
           // A CP950 character under a Big5 label.
           TRow{"\xf9\xd6", "big5", "碁"},
           // Invalid and cut-off sequences.
           TRow{"A\xd6\xd0\xff\xffZ\x81", "GB18030", "A中\uFFFD\uFFFDZ\uFFFD"},
           TRow{"ok\xc3", "utf-8", "ok\uFFFD"},
           // No label, an unknown one, or US-ASCII over 8-bit bytes: the fallbacks.
           TRow{"\xd6\xd0\xce\xc4", "", "中文"},
           TRow{"\xd6\xd0\xce\xc4", "x-unknown-charset", "中文"},
           TRow{"\xd6\xd0\xce\xc4", "us-ascii", "中文"},
           TRow{"中文", "", "中文"},
           // ISO-2022 texts are ASCII bytes that still need their charset.
           TRow{"\x1b$B$3$s\x1b(B", "iso-2022-jp", "こん"},
       })
    EXPECT_EQ(DecodeText(row.Bytes, row.Label, fallbacks), row.Expected) << row.Label;
}

TEST(Charsets, EncodingFailsWhereTheCharsetCannotHoldTheText) {
  // Unlike decoding, encoding does not put in replacements. It returns nullopt, so a caller can
  // choose another charset.
  EXPECT_EQ(EncodeText("中文", "gb2312"), std::optional<std::string>("\xd6\xd0\xce\xc4"));
  EXPECT_EQ(EncodeText("abc", "us-ascii"), std::optional<std::string>("abc"));
  EXPECT_EQ(EncodeText("€", "iso-8859-1"), std::nullopt);
  // An unknown charset fails even for a plain letter; there is no silent fall back to ASCII.
  EXPECT_EQ(EncodeText("x", "no-such-charset"), std::nullopt);
  EXPECT_EQ(MakeValidUtf8("a\xff"), "a\uFFFD");
}
