// The dictionary grammar, lookups, paths, field references, bracket expansion and
// structures.
#include <string>
#include <vector>

#include "core/scratch.h"
#include "core/text.h"
#include "data/dict.h"
#include "data/expand.h"
#include "data/fields.h"
#include "data/state.h"
#include "data_fixture.h"

namespace orv {
namespace {

using DictTest = DataTest;

std::string Parts(uint16_t file, int key) {
  const KeyDef* k;
  if (DictKey(file, key, &k)) return "<none>";
  std::string out;
  for (const KeyPart& p : k->parts)
    out += (out.empty() ? "" : ",") + std::to_string(p.offset) + "+" + std::to_string(p.length);
  return out;
}

TEST_F(DictTest, FilesFieldsAndKeysFromTheirLines) {
  // In a key part like "<0001006", the 4-digit start is 1-based and is followed by a 3-digit
  // length, so it becomes offset 0, length 6. "92 anything at all" is accepted without error.
  ASSERT_EQ(Load(Lines({"01*sub\\dir  *07Clients  ", FieldLine(1, 6, 'N', "CODE"),
                        FieldLine(1, 30, 'A', "NAME   "), FieldLine(1, 8, 'D', "SINCE"),
                        "31 by code <0001006", "31 by name <00070300001006 ", "02**00Items",
                        FieldLine(2, 10, 'A', "CODE"), "92 anything at all",
                        "61 relations:1R1K1=CODE{}", "61 more:2R1K1=X{}"})),
            0);
  ASSERT_EQ(DictFileCount(), 2);
  const FileDef& f = DictFile(1);
  // The name also loses its trailing blanks: "Clients  " becomes "clients".
  EXPECT_EQ(f.name, "clients");  // lower-cased
  EXPECT_EQ(f.folder, "sub\\dir");
  // The record length is the sum of the field lengths: 6 + 30 + 8 = 44.
  EXPECT_EQ(f.record_length, 44u);
  ASSERT_EQ(f.fields.size(), 3u);
  EXPECT_EQ(f.fields[1].name, "NAME");
  // Offsets accumulate in definition order, so NAME starts right after the 6-byte CODE.
  EXPECT_EQ(f.fields[1].offset, 6);
  EXPECT_EQ(f.fields[2].type, 'D');
  EXPECT_EQ(Parts(1, 1), "0+6");
  // "<00070300001006" splits into 0007/030, which is offset 6 length 30, and 0001/006, which is
  // offset 0 length 6.
  EXPECT_EQ(Parts(1, 2), "6+30,0+6");
  // With 1, only the first part is counted (30). With 0, every part is counted: 30 + 6 = 36.
  EXPECT_EQ(DictKeyLength(1, 2, 1), 30);
  EXPECT_EQ(DictKeyLength(1, 2, 0), 36);
  // Each relation line contributes the text after its first colon, and lines for the same file are
  // joined with ':'.
  EXPECT_EQ(DictFile(1).relations, "1R1K1=CODE{}:2R1K1=X{}");
  // The dictionary ended with a relation line: file 2 still gets its default key.
  EXPECT_EQ(Parts(2, 1), "0+10");
  EXPECT_EQ(S(DictFileNames()), "clients,items");
}

TEST_F(DictTest, DefaultKeysEndAtNLineOrTheFirstField) {
  ASSERT_EQ(
      Load(Lines({"01**00docs", FieldLine(1, 8, 'N', "NUMBER"), FieldLine(1, 4, 'N', "N_LINE"),
                  FieldLine(1, 20, 'A', "TEXT"), "02**00plain", FieldLine(2, 5, 'A', "A"),
                  FieldLine(2, 9, 'A', "B"), "32<0006009"})),
      0);
  // File 1 had no key when file 2 received its first one.
  EXPECT_EQ(Parts(1, 1), "0+12");
  // "<0006009" is offset 5 and length 9, which is exactly field B.
  EXPECT_EQ(Parts(2, 1), "5+9");
  EXPECT_EQ(DictKeyCount(2), 1);
  // Each Load starts over, so this file 1 is the new "plain" one. With no N_LINE, its default key
  // covers only field A.
  ASSERT_EQ(Load(Lines({"01**00plain", FieldLine(1, 5, 'A', "A"), FieldLine(1, 9, 'A', "B")})), 0);
  EXPECT_EQ(Parts(1, 1), "0+5");
}

TEST_F(DictTest, KeyGroupsAndLineNumberRanges) {
  std::vector<std::string> lines;
  // Thirty files is the most a dictionary holds; a 31st fails in the bad-lines test.
  for (int n = 1; n <= 30; ++n) {
    lines.push_back("01**00f" + std::to_string(n));
    lines.push_back(FieldLine(1, 20, 'A', "X"));
  }
  // Two parts: 0001/005 gives 0+5, and 0012/008 gives 11+8.
  lines.push_back("31<00010050012008");
  lines.push_back("60<0002003");
  lines.push_back("61:first");
  lines.push_back("90:last");
  // A number past 90 is accepted without error.
  lines.push_back("91<0001001");
  ASSERT_EQ(Load(Lines(lines)), 0) << S(ErrDetail());
  EXPECT_EQ(Parts(1, 1), "0+5,11+8");
  EXPECT_EQ(Parts(30, 1), "1+3");
  EXPECT_EQ(DictFile(1).relations, "first");
  EXPECT_EQ(DictFile(30).relations, "last");
  // The 30th file takes fields like any other.
  EXPECT_EQ(DictRecordLength(30), 20u);
}

TEST_F(DictTest, IncludesNumberTheirFilesFromOne) {
  // The include line "01*$*00AB" reads ABDICC.DAT, and relations come from ABREL.DAT. Line numbers
  // inside the included dictionary count its own files from 1.
  Put("ABDICC.DAT", Lines({"01**00shared", FieldLine(1, 4, 'A', "K"), "02**00other",
                           FieldLine(2, 6, 'A', "K"), "32<0002002"}));
  Put("ABREL.DAT", Lines({"61:from ab"}));
  ASSERT_EQ(Load(Lines({"01*$*00AB", "02**00own", FieldLine(2, 3, 'A', "Z"),
                        FieldLine(2, 7, 'A', "Y"), "32<0004007", "62:own relation"})),
            0)
      << S(ErrDetail());
  ASSERT_EQ(DictFileCount(), 3);
  EXPECT_EQ(DictFile(1).name, "shared");
  EXPECT_EQ(DictFile(3).name, "own");
  EXPECT_EQ(Parts(1, 1), "0+4");
  // The included "32<0002002" applies to its own file 2: offset 1, length 2.
  EXPECT_EQ(Parts(2, 1), "1+2");
  EXPECT_EQ(DictFile(1).relations, "from ab");
  // Line 32 after the include belongs to file (files included) + 1.
  EXPECT_EQ(Parts(3, 1), "3+7");
  EXPECT_EQ(DictFile(3).relations, "own relation");
}

TEST_F(DictTest, SecondIncludeNumbersItsOwnFiles) {
  Put("AADICC.DAT", Lines({"01**00a1", FieldLine(1, 4, 'A', "K")}));
  Put("BBDICC.DAT", Lines({"01**00b1", FieldLine(1, 6, 'A', "K"), "31<0002003"}));
  ASSERT_EQ(Load(Lines({"01*$*00AA", "01*$*00BB"})), 0) << S(ErrDetail());
  ASSERT_EQ(DictFileCount(), 2);
  EXPECT_EQ(Parts(1, 1), "0+4");
  EXPECT_EQ(Parts(2, 1), "1+3");
}

TEST_F(DictTest, BadLinesStopWithTheirStatus) {
  struct Case {
    std::vector<std::string> lines;
    Status status;
    // The number of files still defined after the failing load stops.
    int files_kept;
  };
  std::vector<std::string> thirty_one;
  // 31 file lines: the 31st is refused and the first 30 stay.
  for (int n = 1; n <= 31; ++n) thirty_one.push_back("01**00f" + std::to_string(n));
  std::vector<std::string> many_keys = {"01**00a", FieldLine(1, 4, 'A', "K")};
  // kMaxKeys + 1 key lines for one file, which is one more key than allowed.
  for (int n = 0; n <= kMaxKeys; ++n) many_keys.push_back("31<0001004");
  std::vector<std::string> many_fields = {"01**00a"};
  // kMaxFields + 1 field lines of length 0, so only the field count exceeds the limit and not the
  // record length.
  many_fields.resize(kMaxFields + 2, FieldLine(1, 0, 'A', "EMPTY"));
  // The failures covered are: a field line before any file line; a key for undefined file 2; a
  // 5-digit part; a start of 0, since starts are 1-based; a 600-character line; a missing include;
  // and a key with length 999.
  const Case cases[] = {
      {{"01**00a", "x1 not a number"}, kSyntaxError, 1},
      {{"01**00a", "00 zero"}, kSyntaxError, 1},
      {{FieldLine(1, 4, 'A', "EARLY")}, kFileOutBound, 0},
      {thirty_one, kFileOutBound, 30},
      {{"01**00a", "32<0001001"}, kDataError, 1},
      {{"01**00a", "62:rel"}, kBadFileNumber, 1},
      {{"01**00a", FieldLine(1, 4, 'A', "K"), "31<00010"}, kSyntaxError, 1},
      {{"01**00a", FieldLine(1, 4, 'A', "K"), "31<0000004"}, kSyntaxError, 1},
      {{"01**00a", "01 short"}, kSyntaxError, 1},
      {{"01**00a", "01       0x4 ANAME"}, kSyntaxError, 1},
      {{"01**00a", "01" + std::string(600, ' ')}, kStringTooLong, 1},
      {{"01*$*00ZZ"}, kFileNotFound, 0},
      // A key needs at least one part, and stays within the bounds of a key.
      {{"01**00a", FieldLine(1, 4, 'A', "K"), "31"}, kSyntaxError, 1},
      {{"01**00a", FieldLine(1, 4, 'A', "K"), "31<"}, kSyntaxError, 1},
      {{"01**00a", FieldLine(1, 4, 'A', "K"), "31<0001999000199900019990001999"}, kDataOutBound, 1},
      {many_keys, kDataOutBound, 1},
      {many_fields, kDataOutBound, 1},
  };
  for (const Case& c : cases) {
    // Only the first 40 characters of the failing line are used to label each case.
    SCOPED_TRACE(c.lines.back().substr(0, 40));
    EXPECT_EQ(Load(Lines(c.lines)), c.status);
    EXPECT_EQ(DictFileCount(), c.files_kept);
    // A missing include is reported by dictionary name and folders, not by a line position.
    if (c.status != kFileNotFound) {
      EXPECT_NE(S(ErrDetail()).find("TTDICC.DAT line "), std::string::npos) << S(ErrDetail());
    }
  }
}

TEST_F(DictTest, MissingFilesAndIncludeLoops) {
  // The folders are a comma-separated list, and none of them holds QQDICC.DAT.
  EXPECT_EQ(DictLoad("nowhere,either"_v, "QQ"_v, ""_v), kFileNotFound);
  EXPECT_NE(S(ErrDetail()).find("QQDICC.DAT (folders: nowhere,either)"), std::string::npos);
  // A missing REL.DAT file is no error; definitions are found in the folder list.
  Put("defs/ZZDICC.DAT", Lines({"01**00z", FieldLine(1, 2, 'A', "K")}));
  // The folder "missing" is passed over, and ZZDICC.DAT is found in "defs".
  EXPECT_EQ(DictLoad("missing,defs"_v, "ZZ"_v, ""_v), 0);
  EXPECT_EQ(DictFileCount(), 1);
  Put("L1DICC.DAT", Lines({"01*$*00L2"}));
  Put("L2DICC.DAT", Lines({"01*$*00L1"}));
  // L1 includes L2, which includes L1 again. The loop ends with kDataError instead of recursing.
  EXPECT_EQ(DictLoad(""_v, "L1"_v, ""_v), kDataError);
}

TEST_F(DictTest, NamesKeepTheirCaseWithAuxStatBit8) {
  // With this bit set, file names keep their case and lookups by name must match exactly.
  g_data.sys[sysvar::kAuxStat] = 8;
  ASSERT_EQ(Load(Lines({"01**00MixedCase", FieldLine(1, 2, 'A', "K")})), 0);
  EXPECT_EQ(DictFile(1).name, "MixedCase");
  EXPECT_EQ(DictFileByName("MixedCase"_v), 1);
  EXPECT_EQ(DictFileByName("mixedcase"_v), 0);
  g_data.sys[sysvar::kAuxStat] = 0;
  ASSERT_EQ(Load(Lines({"01**00MixedCase", FieldLine(1, 2, 'A', "K")})), 0);
  // With the bit cleared, the stored name is lower-cased and an upper-case lookup still finds it.
  EXPECT_EQ(DictFileByName("MIXEDCASE"_v), 1);
}

TEST_F(DictTest, Lookups) {
  // DATE starts at byte 0, N_LINE at byte 8 and TEXT at byte 12. The keys are 0+12, 12+5 and 2+10.
  ASSERT_EQ(Load(Lines({"01**00docs", FieldLine(1, 8, 'D', "DATE"), FieldLine(1, 4, 'N', "N_LINE"),
                        FieldLine(1, 20, 'A', "TEXT"), "31<0001012", "31<0013005", "31<0003010"})),
            0);
  EXPECT_EQ(DictFieldByName(1, "TEXT"_v), 3);
  // Field lookup by name is case-sensitive and returns -1 on a miss.
  EXPECT_EQ(DictFieldByName(1, "text"_v), -1);
  EXPECT_EQ(S(DictFieldName(1, 2)), "N_LINE");
  EXPECT_EQ(S(DictFieldRef(1, 3)), "TEXT{1}");
  const FieldDef* fd;
  EXPECT_EQ(DictField(1, 4, &fd), kDataOutBound);
  EXPECT_EQ(S(ErrDetail()), "(File:1, Field:4)");
  EXPECT_EQ(DictField(2, 1, &fd), kDataOutBound);
  // -1 passes the check, while 0 is refused, because field numbers start at 1.
  EXPECT_EQ(DictCheckField(1, -1), 0);
  EXPECT_EQ(DictCheckField(1, 0), kDataOutBound);
  std::vector<uint16_t> fields;
  // Key 3 covers bytes 2 to 11, which reaches into N_LINE. Its one part still yields only the
  // field holding its start.
  ASSERT_EQ(DictKeyFields(1, 3, &fields), 0);
  EXPECT_EQ(fields, std::vector<uint16_t>{1});  // byte 2 lies in DATE
  ASSERT_EQ(DictKeyFields(1, 2, &fields), 0);
  EXPECT_EQ(fields, std::vector<uint16_t>{3});
  // Key 2 is the key that begins in field 3 (TEXT). No key begins in field 2, which gives 0.
  EXPECT_EQ(DictKeyByFirstField(1, 3), 2);
  EXPECT_EQ(DictKeyByFirstField(1, 2), 0);
  // Key 1 begins in DATE, the 'D' field.
  EXPECT_EQ(DictDateKey(1), 1);
  const KeyDef* kd;
  // Key numbers run from 1 to the key count, here 3.
  EXPECT_EQ(DictKey(1, 0, &kd), kDataOutBound);
  EXPECT_EQ(DictKey(1, 4, &kd), kDataOutBound);
}

TEST_F(DictTest, CompanionFilePaths) {
  // File 2 names its own folder, d:\data\, which overrides the default folder.
  ASSERT_EQ(Load(Lines({"01**00customers", FieldLine(1, 2, 'A', "K"), "02*d:\\data\\*00items",
                        FieldLine(2, 2, 'A', "K")})),
            0);
  g_data.dict.default_folder = "base";
  ScratchScope scope;
  // The lock path is the bare name, with no folder and no extension.
  EXPECT_EQ(S(DictFilePath(1, kPathLock)), "customers");
  EXPECT_EQ(S(DictFilePath(1, kPathData)), "base\\customers.FD");
  EXPECT_EQ(S(DictFilePath(1, kPathIndex)), "base\\customers.DIR");
  EXPECT_EQ(S(DictFilePath(1, kPathWork)), "base\\customers.TMP");
  EXPECT_EQ(S(DictFilePath(1, kPathText)), "base\\customers.TXT");
  EXPECT_EQ(S(DictFilePath(2, kPathData)), "d:\\data\\items.FD");
  g_data.sys[sysvar::kCompat] = 2 | 8;
  // With these _COMPAT bits, the index path ends in .NDX and the name is cut to eight characters:
  // "customers" becomes "customer".
  EXPECT_EQ(S(DictFilePath(1, kPathIndex)), "base\\customer.NDX");
  g_data.sys[sysvar::kCompat] = 0;
  g_data.dict.default_folder.clear();
  // With no default folder, the path is just the name plus its extension.
  EXPECT_EQ(S(DictFilePath(1, kPathData)), "customers.FD");
}

TEST_F(DictTest, FieldReferences) {
  ASSERT_EQ(
      Load(Lines({"01**00one", FieldLine(1, 2, 'A', "A"), "02**00two", FieldLine(2, 2, 'A', "A"),
                  FieldLine(2, 2, 'A', "B"), FieldLine(2, 2, 'A', "7")})),
      0);
  // "{}" means the current file, which is set here to file 2.
  g_data.sys[sysvar::kCurFil] = 2;
  struct Case {
    const char* ref;
    Status status;
    uint16_t file, field;
  };
  // A name is tried before a number. "7{2}" finds the field named "7", which is field 3, while
  // "9{2}" has neither a name nor a valid number and gives kDataOutBound.
  const Case cases[] = {
      {"B{2}", 0, 2, 2},
      {"B{two}", 0, 2, 2},
      {"B{}", 0, 2, 2},
      {"1{1}", 0, 1, 1},
      {"7{2}", 0, 2, 3},
      {"3{two}", 0, 2, 3},
      {"A{one}", 0, 1, 1},
      {"B", kSyntaxError, 0, 0},
      {"B{2}x", kSyntaxError, 0, 0},
      {"0{2}", kSyntaxError, 0, 0},
      {"{2}", kSyntaxError, 0, 0},
      {"B{3}", kFileOutBound, 0, 0},
      {"B{0}", kFileOutBound, 0, 0},
      {"B{zz}", kFileOutBound, 0, 0},
      {"9{2}", kDataOutBound, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ref);
    uint16_t file = 0, field = 0;
    EXPECT_EQ(ParseFieldRef(ValFromCStr(c.ref), &file, &field), c.status);
    if (c.status == 0) {
      EXPECT_EQ(file, c.file);
      EXPECT_EQ(field, c.field);
    } else if (c.status == kSyntaxError) {
      // A syntax error puts "Field:" and the whole reference into the detail.
      EXPECT_EQ(S(ErrDetail()), std::string("Field:") + c.ref);
    }
  }
}

// A stand-in evaluator: sums of integers are numbers, A is the text "[B]", B is "b",
// ERR fails with 147, anything else is itself as a text.
Status FakeEval(Val text, Val* value, bool* numeric) {
  std::string t = text.str();
  *numeric = false;
  if (t == "ERR") return kSyntaxError;
  if (t == "A") {
    *value = "[B]"_v;
    return kOk;
  }
  if (t == "B") {
    *value = "b"_v;
    return kOk;
  }
  // NIL is a numeric result with an empty value. Expansion prints it as "0" unless
  // kExpandEmptyNumber is set.
  if (t == "NIL") {
    *numeric = true;
    *value = Val();
    return kOk;
  }
  // Only strings of digits, '+' and blanks are summed. Anything else, such as "50%", falls through
  // and is echoed back.
  if (!t.empty() && t.find_first_not_of("0123456789+ ") == std::string::npos) {
    long sum = 0;
    size_t at = 0;
    // For "2+3", stol reads 2, the '+' at index 1 moves at to 2, stol reads 3, and find then
    // fails, giving a sum of 5.
    while (at < t.size()) {
      sum += std::stol(t.substr(at));
      at = t.find('+', at);
      if (at == std::string::npos) break;
      ++at;
    }
    *numeric = true;
    *value = ValFormat(32, "%ld", sum);
    return kOk;
  }
  *value = text;
  return kOk;
}

Val Opt(Val name) {
  // The option hook returns "batch" for MODE and an empty value otherwise, as the "[mode]" case
  // shows.
  return name.sv() == "MODE" ? "batch"_v : Val();
}

TEST_F(DictTest, BracketExpansion) {
  // Expansion evaluates bracket contents through this hook.
  g_data.hooks.evaluate = FakeEval;
  g_data.hooks.option = Opt;
  struct Case {
    const char* text;
    int flags;
    const char* names;
    const char* want;
  };
  // Without kExpandRescan, a value that contains brackets is left as it is, e.g. "[A]" gives
  // "[B]". Quoted brackets are skipped unless kExpandPlainBrackets is set, and blanks are trimmed
  // unless kExpandKeepBlanks is set.
  const Case cases[] = {
      {"Total [2+3] kg", 0, "", "Total 5 kg"},
      {"[A]", 0, "", "[B]"},
      {"[[A]]", 0, "", "[[B]]"},
      {"[[A]]", kExpandRescan, "", "b"},
      {"[50%] off", 0, "", "50% off"},
      {"'[2+3]' [2+3]", 0, "", "'[2+3]' 5"},
      {"'[2+3]'", kExpandPlainBrackets, "", "'5'"},
      {"[ x ]", 0, "", "x"},
      {"[ x ]", kExpandKeepBlanks, "", " x "},
      {"[x]", kExpandQuote, "", "'x'"},
      {"[x]", kExpandQuote | kExpandDoubleQuote, "", "\"x\""},
      {"[NIL]", 0, "", "0"},
      {"[NIL]", kExpandEmptyNumber, "", ""},
      {"[who] [mode] [1+1]", 0x15, "who=me:x=1", "me batch 2"},
      {"[nobody%]", 0x15, "", ""},
      {"\\{not\\} [1]", kExpandEscapes, "", "[not] 1"},
      {"no brackets ] [", 0, "", "no brackets ] ["},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ScratchScope scope;
    EXPECT_EQ(S(TextExpand(ValFromCStr(c.text), c.flags, ValFromCStr(c.names))), c.want);
  }
  ScratchScope scope;
  // A failing evaluation replaces the whole output with the error number.
  EXPECT_EQ(S(TextExpand("a [ERR] b"_v, 0, ""_v)), "<error 147>");
  // A value that brings its own brackets back makes a rescan loop: stopped, not endless.
  g_data.hooks.evaluate = [](Val, Val* v, bool* n) -> Status {
    return *n = false, *v = "[again]"_v, kOk;
  };
  EXPECT_EQ(S(TextExpand("[x]"_v, kExpandRescan, ""_v)), "<error 129>");
  // Each "[$]" marker is replaced by the given text.
  EXPECT_EQ(S(TextExpandMarker("Open [$] now [$]"_v, "file"_v)), "Open file now file");
}

TEST_F(DictTest, StructuresStackAndRestore) {
  // Structure field lengths are evaluated, so "4+2" gives 6.
  g_data.hooks.evaluate = FakeEval;
  ASSERT_EQ(Load(Lines({"01**00base", FieldLine(1, 4, 'A', "K")})), 0);
  g_data.sys[sysvar::kCurFil] = 1;
  // Fields are separated by ',' and written as name;length;type, and the blank entry adds nothing:
  // 6 + 10 = 16. The keys are also separated by ','.
  ASSERT_EQ(DictStructDefine("Totals"_v, "KEY;4+2;A,AMOUNT;10;2, ;;"_v, "<0001006,0007010"_v), 0);
  ASSERT_EQ(DictFileCount(), 2);
  EXPECT_EQ(DictFile(2).name, "totals");
  EXPECT_EQ(DictRecordLength(2), 16u);
  EXPECT_EQ(DictFile(2).fields[1].type, '2');
  EXPECT_EQ(Parts(2, 1), "0+6");
  EXPECT_EQ(Parts(2, 2), "6+10");
  // Defining a structure makes it the current file.
  EXPECT_EQ(DataSys(sysvar::kCurFil), 2);
  ASSERT_EQ(DictStructDefine("nokeys"_v, "A;3;A"_v, ""_v), 0);
  // A structure with no keys gets the default key on its first field.
  EXPECT_EQ(Parts(3, 1), "0+3");
  EXPECT_EQ(DictStructDepth(), 2);
  // RESTORE pops one level: file 3 goes, and the current file returns to 2.
  ASSERT_EQ(DictStructDefine("RESTORE"_v, ""_v, ""_v), 0);
  EXPECT_EQ(DictFileCount(), 2);
  EXPECT_EQ(DataSys(sysvar::kCurFil), 2);
  // Trimming to depth 0 pops every level and restores the original current file.
  ASSERT_EQ(DictStructTrim(0), 0);
  EXPECT_EQ(DictFileCount(), 1);
  EXPECT_EQ(DataSys(sysvar::kCurFil), 1);
  for (int i = 0; i < kMaxStructLevels; ++i) ASSERT_EQ(DictStructDefine("s"_v, "A;1;A"_v, ""_v), 0);
  EXPECT_EQ(DictStructDefine("s"_v, "A;1;A"_v, ""_v), kDataOutBound);
  // At the depth limit, the depth check fails before the key text is parsed.
  EXPECT_EQ(DictStructDefine("bad"_v, "A;1;A"_v, "<00x"_v), kDataOutBound);
  ASSERT_EQ(DictStructTrim(0), 0);
  EXPECT_EQ(DictStructDefine("bad"_v, "A;1;A"_v, "<00x"_v), kSyntaxError);
  // A key with no parts is a syntax error. Failed defines add no file.
  EXPECT_EQ(DictStructDefine("empty key"_v, "A;1;A"_v, "<"_v), kSyntaxError);
  EXPECT_EQ(DictFileCount(), 1);
  // RESTORE with nothing pushed empties the dictionary.
  ASSERT_EQ(DictStructDefine("RESTORE"_v, ""_v, ""_v), 0);
  EXPECT_EQ(DictFileCount(), 0);
}

// Files may be open while a dictionary is loaded (LOADSTRUCT, the relational update pass, an
// include): their record buffers and key orders are sized by their definitions, so a loaded
// dictionary may only add files.
TEST_F(DictTest, LoadedDictionariesOnlyAddFiles) {
  // An include that defines no file.
  Put("EMDICC.DAT", Lines({"99 adds no file"}));
  struct Case {
    std::vector<std::string> lines;
    Status status;
  };
  const Case cases[] = {
      // A field line before the first file line would grow the open file.
      {{FieldLine(1, 999, 'A', "GROW"), "01**00extra", FieldLine(1, 4, 'A', "K")}, kFileOutBound},
      // After an include that adds no file, key line 31 numbers the last file defined.
      {{"01*$*00EM", "31<0001004"}, kDataError},
      {{"01*$*00EM", "01**00extra", FieldLine(1, 4, 'A', "K"), "31<0001004"}, kDataError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines[0] + " / " + c.lines[1]);
    // File 1 is opened with two 68-byte fields and key 0+10. Each failing load below must leave it
    // exactly like this.
    ASSERT_EQ(Load(Lines({"01**00invoices", FieldLine(1, 68, 'A', "HEAD"),
                          FieldLine(1, 68, 'A', "BODY"), "31<0001010"})),
              0);
    ASSERT_EQ(DataFileOpen(1, 0), 0);
    Put("MORE.DAT", Lines(c.lines));
    EXPECT_EQ(DictLoadMore("MORE.DAT"_v), c.status);
    // Errors name the loaded file and its line.
    EXPECT_NE(S(ErrDetail()).find("MORE.DAT line "), std::string::npos) << S(ErrDetail());
    // Nothing from a failed load stays, even a file such as "extra" that was defined before the
    // failing line.
    EXPECT_EQ(DictFileCount(), 1);
    EXPECT_EQ(DictFieldCount(1), 2);
    EXPECT_EQ(DictKeyCount(1), 1);
    // The open record still holds field 2 at its full 68 bytes.
    EXPECT_EQ(DataFileReadField(1, 2, kCurrent).len, 68);
    EXPECT_EQ(DataFileClose(1), 0);
  }
  // A dictionary that defines its own files before their fields and keys loads.
  Put("MORE.DAT", Lines({"01**00extra", FieldLine(1, 4, 'A', "K"), "31<0001002"}));
  ASSERT_EQ(DictLoadMore("MORE.DAT"_v), 0) << S(ErrDetail());
  EXPECT_EQ(DictFileCount(), 2);
  EXPECT_EQ(Parts(2, 1), "0+2");
}

// Should a definition ever disagree with an open file, the access stops instead of running
// past the record buffer, in every build.
TEST_F(DictTest, FieldAndKeyAccessStayWithinTheOpenRecord) {
  // The threadsafe style runs each death statement in a newly started copy of the test binary.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ASSERT_EQ(Load(Lines({"01**00invoices", FieldLine(1, 68, 'A', "HEAD"), "31<0001010"})), 0);
  ASSERT_EQ(DataFileOpen(1, 0), 0);
  // This field and key reach past the 68-byte record the open file was sized for.
  g_data.dict.files[0].fields.push_back(FieldDef{68, 999, 'A', "GROW"});
  g_data.dict.files[0].keys.push_back(KeyDef{{KeyPart{60, 20}}, 20});
  // Each read, write, key value and find stops with "invariant failed".
  EXPECT_DEATH(DataFileReadField(1, 2, kCurrent), "invariant failed");
  EXPECT_DEATH((void)DataFileWriteField(1, 2, "x"_v), "invariant failed");
  EXPECT_DEATH(DataFileKeyValue(1, 2, kCurrent), "invariant failed");
  EXPECT_DEATH((void)DataFileFind(1, 2, "x"_v, 0), "invariant failed");
  // Removing them restores the definitions the open file was sized by.
  g_data.dict.files[0].fields.pop_back();
  g_data.dict.files[0].keys.pop_back();
}

}  // namespace
}  // namespace orv
