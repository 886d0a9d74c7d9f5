// Text editing, quoting, brackets, keys and values, comparison, numbers and sorting.
#include <gtest/gtest.h>

#include <string>

#include "core/scratch.h"
#include "core/status.h"
#include "core/text.h"
#include "support/runtime_fixture.h"

namespace orv {
namespace {

using TextTest = RuntimeTest;

// TextTrimChars drops the listed characters from the chosen ends, so "xxabyx" with "xy" gives
// "ab". An empty set drops nothing.
TEST_F(TextTest, TrimCaseAndCharacterSets) {
  EXPECT_EQ(S(TextTrim(" \tab \t"_v, kTrimBoth)), "ab");
  EXPECT_EQ(S(TextTrim("  ab  "_v, kTrimStart)), "ab  ");
  EXPECT_EQ(S(TextTrim("  ab  "_v, kTrimEnd)), "  ab");
  EXPECT_EQ(S(TextTrimChars("xxabyx"_v, kTrimBoth, "xy"_v)), "ab");
  EXPECT_EQ(S(TextTrimChars("ab"_v, kTrimBoth, ""_v)), "ab");
  EXPECT_EQ(S(TextCase("aZ\xE9!"_v, 1)), "AZ\xE9!");  // only A-Z and a-z change
  EXPECT_EQ(S(TextCase("aZ\xC9!"_v, 0)), "az\xC9!");
  // TextCollapse squeezes each run of the given character to one. "a  b   c " gives "a b c ", and
  // the single trailing blank stays.
  EXPECT_EQ(S(TextCollapse("a  b   c "_v, ' ')), "a b c ");
  EXPECT_EQ(S(TextKeepChars("a1b2c3"_v, "0123456789"_v)), "123");
  EXPECT_EQ(S(TextKeepChars("abc"_v, ""_v)), "");
  // TextTranslate maps each character of the from-set to the character at the same index in the
  // to-set. With the to-set "!", only '.' has a partner, so ',' is left alone.
  EXPECT_EQ(S(TextTranslate("a.b,c"_v, ".,"_v, ",."_v)), "a,b.c");
  EXPECT_EQ(S(TextTranslate("a.b,c"_v, ".,"_v, "!"_v)), "a!b,c");  // short to-set: kept
  EXPECT_EQ(S(TextTranslate("abc"_v, ""_v, "xyz"_v)), "abc");
  // The from and to texts are cut into equal parts, one part for each character of the to-text.
  // "&lt;&gt;" has 8 characters and "<>" has 2, so the parts are 4 long: "&lt;" becomes "<" and
  // "&gt;" becomes ">".
  EXPECT_EQ(S(TextReplaceTokens("x&lt;y&gt;"_v, "&lt;&gt;"_v, "<>"_v)), "x<y>");
  EXPECT_EQ(S(TextReplaceTokens("abc"_v, "ab"_v, ""_v)), "abc");   // no characters: no loop
  EXPECT_EQ(S(TextReplaceTokens("abc"_v, "a"_v, "xy"_v)), "abc");  // parts of length 0
}

// kQuoteAware skips matches inside quoted text, so the double blank in '  ' survives. The
// replacement is never searched again: "aaa" with a→bb gives six b's.
TEST_F(TextTest, Replace) {
  struct Case {
    const char* text;
    const char* pattern;
    const char* replacement;
    SearchKind kind;
    const char* result;
  };
  const Case cases[] = {
      {"a  b '  ' c", "  ", " ", kQuoteAware, "a b '  ' c"},
      {"a  b '  ' c", "  ", " ", kPlain, "a b ' ' c"},
      {"it's", "'", "''", kQuoteAware, "it''s"},  // a quote pattern is searched plainly
      {"aaa", "a", "bb", kPlain, "bbbbbb"},
      {"abc", "", "x", kPlain, "abc"},  // an empty pattern changes nothing
      {"abc", "abc", "", kPlain, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(S(TextReplace(ValFromCStr(c.text), ValFromCStr(c.pattern), ValFromCStr(c.replacement),
                            c.kind)),
              c.result)
        << c.text;
}

// Doubling each of the 40000 characters would go past the length limit. The result is then an
// error value instead of a cut-down text.
TEST_F(TextTest, ReplaceThatWouldExceedTheLengthLimitFails) {
  std::string big(40000, 'a');
  EXPECT_EQ(ValCheck(TextReplace(ValOf(big), "a"_v, "bb"_v, kPlain)), kStringTooLong);
}

// TextQuote switches to single quotes when the text holds the requested quote, and gives
// kDataError when it holds both kinds. TextUnquote strips only a matching pair at both ends.
TEST_F(TextTest, Quoting) {
  EXPECT_EQ(S(TextQuote("abc"_v, '"')), "\"abc\"");
  EXPECT_EQ(S(TextQuote("a\"c"_v, '"')), "'a\"c'");
  EXPECT_EQ(ValCheck(TextQuote("'\""_v, '"')), kDataError);
  EXPECT_EQ(S(TextUnquote("'ab'"_v)), "ab");
  EXPECT_EQ(S(TextUnquote("'ab\""_v)), "'ab\"");
  EXPECT_EQ(S(TextUnquote("'"_v)), "'");
  EXPECT_EQ(S(TextUnquoteOrUpper("ab"_v)), "AB");
  EXPECT_EQ(S(TextUnquoteOrUpper("'ab'"_v)), "ab");
  // A leading blank is dropped, but this text comes back without upper-casing.
  EXPECT_EQ(S(TextUnquoteOrUpper(" ab"_v)), "ab");
}

// TextBetween counts nesting: "f(a(b)c)d" gives "a(b)c". With '%', the same character both opens
// and closes. An unclosed or absent bracket gives an empty text.
TEST_F(TextTest, Brackets) {
  EXPECT_EQ(S(TextBetween("f(a(b)c)d"_v, '(', kPlain)), "a(b)c");
  EXPECT_EQ(S(TextBetween("x%KEY%y%Z%"_v, '%', kPlain)), "KEY");
  EXPECT_EQ(S(TextBetween("f(a(b"_v, '(', kPlain)), "");
  EXPECT_EQ(S(TextBetween("f(a(b)"_v, '(', kPlain)), "");
  EXPECT_EQ(S(TextBetween("nothing"_v, '(', kPlain)), "");
  EXPECT_EQ(S(TextBetween("[a')'](b)"_v, '[', kQuoteAware)), "a')'");
  // The stray ')' at index 1 is ignored. The innermost '(' is at index 5, so its content starts at
  // 6 and is 1 long.
  Span s = TextInnermost("a)b(c(d)e)"_v, kPlain, '(', ')');
  EXPECT_EQ(s.off, 6);
  EXPECT_EQ(s.len, 1);
  EXPECT_FALSE(TextInnermost("a)b"_v, kPlain, '(', ')').found());
  s = TextInnermost("{{x}}"_v, kPlain, '{', '}');
  EXPECT_EQ(s.off, 2);
  EXPECT_EQ(s.len, 1);
}

// Keys match case-sensitively ("A" misses "a:b"), and either ':' or '=' ends the key. A quoted
// value keeps its blanks and quotes unless kKeyUnquote is given.
TEST_F(TextTest, KeysAndValues) {
  struct Case {
    const char* text;
    const char* key;
    int flags;
    const char* value;
  };
  const Case cases[] = {
      {"APNAME:GE", "APNAME", 0, "GE"},
      {"/APNAME=GE /RUN:x", "APNAME", 0, "GE"},
      {"/DPATH:'/srv/Datos Empresa' /X:1", "DPATH", 0, "'/srv/Datos Empresa'"},
      {"/DPATH:'/srv/Datos Empresa' /X:1", "DPATH", kKeyUnquote, "/srv/Datos Empresa"},
      {"a:b", "A", 0, ""},
      {"XAPNAME:no APNAME:yes", "APNAME", 0, "yes"},  // counts only after : blank & /
      {"MODE=low&TRACE:3", "TRACE", 0, "3"},
      {"K=v", "K", kKeyUnquoteOrUpper, "V"},
      {"K:'v'", "K", kKeyUnquoteOrUpper, "v"},
      {"K:", "K", 0, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(S(TextKeyValue(ValFromCStr(c.text), ValFromCStr(c.key), c.flags)), c.value)
        << c.text << " " << c.key;

  // The length 11 keeps the embedded NUL inside the value. With kKeyNulSeparated, entries end at a
  // NUL, so "1 2" keeps its blank and "x:y" keeps its colon.
  Val nul("A=1 2\0B=x:y", 11);
  EXPECT_EQ(S(TextKeyValue(nul, "B"_v, kKeyNulSeparated)), "x:y");
  EXPECT_EQ(S(TextKeyValue(nul, "A"_v, kKeyNulSeparated)), "1 2");
  EXPECT_EQ(S(TextKeyValue(nul, "2"_v, kKeyNulSeparated)), "");  // not after a NUL

  // TextKeyValuePush leaves the value on the scratch stack, and releasing back to this mark drops
  // it. With the key "%K%", the quotes are kept.
  uint16_t mark = ScratchMark();
  EXPECT_EQ(TextKeyValuePush("K:'v'"_v, "K"_v), 0);
  EXPECT_EQ(S(ScratchTop()), "v");
  EXPECT_EQ(TextKeyValuePush("%K%:'v'"_v, "%K%"_v), 0);
  EXPECT_EQ(S(ScratchTop()), "'v'");
  ScratchRelease(mark);

  EXPECT_EQ(S(TextKeyEq("A"_v, "1"_v)), "A=1");
  // An empty value is refused instead of producing "A=".
  EXPECT_EQ(ValCheck(TextKeyEq("A"_v, ""_v)), kDataError);
}

TEST_F(TextTest, CompareAndNumbers) {
  // A first text that is a proper prefix of the second gives kNone, a longer one gives 1, and
  // equal texts give 0. An error value as input gives kStrOutBound.
  EXPECT_EQ(TextCompare("AB"_v, "ABC"_v), kNone);
  EXPECT_EQ(TextCompare("ABC"_v, "AB"_v), 1);
  EXPECT_EQ(TextCompare("AB"_v, "AB"_v), 0);
  EXPECT_EQ(TextCompare("\xE9"_v, "z"_v), 1);  // bytes compare unsigned
  EXPECT_EQ(TextCompare(ValError(kDiskIo), "x"_v), kStrOutBound);

  // Only whole words count, in any letter case, so "yess" is not yes.
  for (const char* yes : {"si", "On", "YES", "y", "S"}) EXPECT_TRUE(TextIsYes(ValFromCStr(yes)));
  for (const char* no : {"NO", "", "yess", "0"}) EXPECT_FALSE(TextIsYes(ValFromCStr(no)));

  // Leading blanks and a sign are read, and reading stops at the first non-digit. Values out of
  // range are clamped to 32767 or -32768.
  struct Case {
    const char* text;
    int16_t value;
  };
  for (Case c : {Case{"S", 1}, Case{"12X", 12}, Case{"  -7", -7}, Case{"+5", 5}, Case{"x", 0},
                 Case{"", 0}, Case{"99999", 32767}, Case{"-99999999999999999999999", -32768},
                 Case{"32767", 32767}, Case{"-32768", -32768}})
    EXPECT_EQ(TextToInt(ValFromCStr(c.text)), c.value) << c.text;
  EXPECT_EQ(TextToLong("99999"_v), 99999);
  EXPECT_EQ(TextToLong("-9223372036854775808"_v), INT64_MIN);
  // 9223372036854775808 is one past INT64_MAX, so it clamps there.
  EXPECT_EQ(TextToLong("9223372036854775808"_v), INT64_MAX);
  // Fields are numbered from 1. Field 2, "' 12'", is unquoted to 12, and field 3, "yes", reads as
  // 1.
  EXPECT_EQ(ListFieldToInt("a,' 12',yes"_v, ',', 2), 12);
  EXPECT_EQ(ListFieldToInt("a,' 12',yes"_v, ',', 3), 1);
}

// The arguments are the record length, then the record count. Here there are five 2-byte records:
// b2 a1 b1 \xE90 a0. Unsigned bytes put \xE90 last.
TEST_F(TextTest, RecordSortIsStableAndByteWise) {
  const char recs[] =
      "b2a1b1\xE9"
      "0a0";
  Val sorted = RecordSort(recs, 2, 5);
  EXPECT_EQ(S(sorted),
            "a0a1b1b2\xE9"
            "0");
  EXPECT_EQ(S(RecordSort(recs, 2, 0)), "");
  EXPECT_EQ(S(RecordSort(recs, 6, 1)), "b2a1b1");
}

}  // namespace
}  // namespace orv
