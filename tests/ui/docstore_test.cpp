// The lines table and the document store: cells, inserting, deleting and trimming lines,
// document keys, result sets, reading and writing documents with their header rounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/scratch.h"
#include "core/status.h"
#include "core/text.h"
#include "data/datafile.h"
#include "data/fields.h"
#include "expr/sysvars.h"
#include "expr/varstore.h"
#include "ui/docstore.h"
#include "ui/fieldentry.h"
#include "ui/lines.h"
#include "ui/screen_fixture.h"
#include "ui/state.h"

namespace orv {
namespace {

// A table of two columns of widths 3 and 2 for `capacity` lines.
LinesTable Table(uint16_t capacity) {
  LinesTable t;
  LinesInit(&t, capacity);
  LinesColumn a, b;
  a.width = 3;
  b.width = 2;
  EXPECT_EQ(LinesAddColumn(&t, a), 0);
  EXPECT_EQ(LinesAddColumn(&t, b), 0);
  EXPECT_EQ(LinesReserve(&t), 0);
  return t;
}

// The first column of every line in use, joined by '|'.
std::string Lines(const LinesTable& t) {
  std::string out;
  for (uint16_t n = 1; n <= t.in_use; ++n) out += (n > 1 ? "|" : "") + LinesCell(t, n, 1).str();
  return out;
}

class LinesTest : public ScreenTest {};

TEST_F(LinesTest, CellsPastTheLinesInUseAddBlankLines) {
  LinesTable t = Table(10);
  ASSERT_EQ(LinesSetCell(&t, 1, 1, "a"_v), 0);
  ASSERT_EQ(LinesSetCell(&t, 2, 1, "b"_v), 0);
  ASSERT_EQ(LinesSetCell(&t, 5, 2, "xyz"_v), 0);
  EXPECT_EQ(t.in_use, 5);
  EXPECT_EQ(SysGet(kSysLLst), 5);
  EXPECT_EQ(Lines(t), "a  |b  |   |   |   ");
  EXPECT_EQ(LinesCell(t, 5, 2).str(), "xy");  // cut to the column's width
  EXPECT_TRUE(LinesBlank(t, 3));
  EXPECT_TRUE(LinesBlank(t, 4));
  struct Case {
    int line;
    uint16_t column;
    Status set;
  } cases[] = {{0, 1, kDataOutBound},
               {11, 1, kDataOutBound},
               {1, 0, kDataOutBound},
               {1, 3, kDataOutBound},
               {10, 2, kOk}};
  for (const Case& c : cases) EXPECT_EQ(LinesSetCell(&t, c.line, c.column, "q"_v), c.set) << c.line;
  // Reading outside the lines in use or the columns gives the empty text.
  EXPECT_EQ(LinesCell(t, 0, 1).len, 0);
  EXPECT_EQ(LinesCell(t, 11, 1).len, 0);
  EXPECT_EQ(LinesCell(t, 1, 3).len, 0);
}

TEST_F(LinesTest, InsertAndDeleteAtLineTwoOfThree) {
  LinesTable t = Table(10);
  for (int n = 1; n <= 3; ++n) ASSERT_EQ(LinesSetCell(&t, n, 1, ValOf(std::to_string(n))), 0);
  LinesSetCurrent(&t, 2);
  ASSERT_EQ(LinesShift(&t, +1), 0);
  EXPECT_EQ(Lines(t), "1  |   |2  |3  ");
  EXPECT_EQ(SysGet(kSysLLst), 4);
  EXPECT_EQ(t.flags & (kLinesShifted | kLinesChanged), kLinesShifted | kLinesChanged);
  ASSERT_EQ(LinesShift(&t, -1), 0);
  EXPECT_EQ(Lines(t), "1  |2  |3  ");
  // Impossible shifts.
  EXPECT_EQ(LinesShift(&t, 0), kDataError);
  LinesClear(&t);
  EXPECT_EQ(LinesShift(&t, -1), kDataError);
}

TEST_F(LinesTest, StatusShowsTheLineOfTheLines) {
  struct Case {
    uint16_t current, in_use;
    const char* shown;
  } cases[] = {{3, 12, " 3 / 12"}, {0, 0, " 0 / 0"}, {13, 12, "13/12"}, {123, 456, "123/456"}};
  for (const Case& c : cases) {
    LinesTable t = Table(500);
    t.current = c.current;
    t.in_use = c.in_use;
    ScratchScope scope;
    EXPECT_EQ(LinesStatus(t).str(), c.shown);
  }
}

TEST_F(LinesTest, AFullTableRefusesAnInsertNamingMaxlin) {
  LinesTable t = Table(3);
  for (int n = 1; n <= 3; ++n) ASSERT_EQ(LinesSetCell(&t, n, 1, ValOf(std::to_string(n))), 0);
  LinesSetCurrent(&t, 2);
  EXPECT_EQ(LinesShift(&t, +1), kDataOutBound);
  EXPECT_NE(ErrDetail().str().find("MAXLIN% 3"), std::string::npos) << ErrDetail().str();
  // Nothing fell off.
  EXPECT_EQ(Lines(t), "1  |2  |3  ");
}

TEST_F(LinesTest, TrimmingDropsEveryTrailingBlankLine) {
  struct Case {
    std::vector<std::string> lines;
    uint16_t current;
    std::string after;
  } cases[] = {
      {{"a", ""}, 2, "a  "},  // a blank last line and one other: one line
      {{""}, 1, ""},          // a lone blank line is no line
      {{"a", "", "b", ""}, 4, "a  |   |b  "},
      {{"a", "b", "c"}, 1, "a  |b  |c  "},  // the lines after the current one stay
      {{"\t"}, 1, ""},
  };
  for (const Case& c : cases) {
    LinesTable t = Table(10);
    for (size_t i = 0; i < c.lines.size(); ++i)
      ASSERT_EQ(LinesSetCell(&t, int(i + 1), 1, ValOf(c.lines[i])), 0);
    LinesSetCurrent(&t, c.current);
    LinesTrim(&t);
    EXPECT_EQ(Lines(t), c.after) << c.lines.size();
    EXPECT_LE(t.current, t.in_use);
  }
}

// A dictionary of documents: code, N_LINE, a name (header), an item and a quantity (lines);
// key 1 the code and N_LINE, key 2 the name, code and N_LINE; and a screen over it whose
// lines area is the item and the quantity.
class DocTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    DictClear();
    Put("DODICC.DAT",
        "01**00docs\r\n01       004 ACODE\r\n01       003 NN_LINE\r\n"
        "01       010 ANAME\r\n01       006 AITEM\r\n01       004 NQTY\r\n"
        "31 docs by code          <0001007\r\n"
        "31 docs by name          <00080100001007\r\n");
    ASSERT_EQ(DictLoad(ValOf(EnginePathOf(".")), "DO"_v, Val()), 0);
    ASSERT_EQ(DataFileOpen(1, kModeCurrent), 0);
    Layout("DOC", {"10210010104A", "10310010310A", "10510010406A", "10517010504N"});
  }
  // Opens the screen with these parameters and builds its lines table.
  void Screen(const std::string& params = "") {
    std::string p = "FD$=\"_CODE$,_NAME$,_ITEM$,_QTY#\":BOUNDS$=\"_ITEM$,_QTY#\"";
    if (!params.empty()) p += ":" + params;
    Params("DOC", {p});
    ASSERT_EQ(Open("DOC", 1, 1), 0);
    ASSERT_EQ(LinesFromScreen(*ScreenCurrent(), &table), 0);
  }
  // Inserts a record of document `code` (line 0: its header).
  void Record(const std::string& code, int line, const std::string& name,
              const std::string& item = "", int qty = 0) {
    ScratchScope scope;
    ASSERT_EQ(DataFileBlank(1, BlankKind::kPlain), 0);
    ASSERT_EQ(DataFileWriteField(1, 1, ValOf(code)), 0);
    ASSERT_EQ(DataFileWriteField(1, 2, line ? ValOf(std::to_string(line)) : ""_v), 0);
    ASSERT_EQ(DataFileWriteField(1, 3, ValOf(name)), 0);
    ASSERT_EQ(DataFileWriteField(1, 4, ValOf(item)), 0);
    ASSERT_EQ(DataFileWriteField(1, 5, ValOf(std::to_string(qty))), 0);
    ASSERT_EQ(DataFileInsert(1), 0);
  }
  // Every record by key 1: "code/line/name/item/qty", trimmed.
  std::vector<std::string> Records() {
    std::vector<std::string> out;
    Status st = DataFileMove(1, kMoveFirst);
    for (int guard = 0; !st && guard < 1000; ++guard) {
      std::string r;
      for (int f = 1; f <= 5; ++f) {
        ScratchScope scope;
        r += (f > 1 ? "/" : "") + TextTrim(DataFileReadField(1, f, kCurrent), kTrimBoth).str();
      }
      out.push_back(r);
      st = DataFileMove(1, kMoveNext);
    }
    return out;
  }
  // Puts the document's key and name on the screen and its record.
  void Header(const std::string& code, const std::string& name) {
    ASSERT_EQ(FieldStore(kStoreEdit | kStoreForce, 1, ValOf(code)), 0);
    ASSERT_EQ(FieldStore(kStoreEdit | kStoreForce, 2, ValOf(name)), 0);
  }
  // Line n of the table; a quantity of 0 is left blank.
  void Line(int n, const std::string& item, int qty) {
    ScratchScope scope;
    ASSERT_EQ(LinesSetCell(&table, n, 1, ValOf(item)), 0);
    ASSERT_EQ(LinesSetCell(&table, n, 2, qty ? ValOf(std::to_string(qty)) : ""_v), 0);
  }
  LinesTable table;
};

TEST_F(DocTest, DocumentKeyCutsBeforeNLineAndAppendsTheLine) {
  Screen();
  Record("A001", 0, "x");
  ScratchScope scope;
  EXPECT_EQ(DocumentKeyOf(1, 1, Val(), 1).str(), "A001  1");
  EXPECT_EQ(DocumentKeyOf(1, 1, Val(), -1).str(), "A001");
  EXPECT_EQ(DocumentKeyOf(1, 1, Val(), 0).str(), "A001   ");
  // IK$ items are expressions whose values are joined; a short key is padded.
  EXPECT_EQ(DocumentKeyOf(1, 1, "'A','9'"_v, 12).str(), "A9   12");
  // Key 2 ends with N_LINE too: name, code.
  EXPECT_EQ(DocumentKeyOf(1, 2, Val(), -1).str(), "x         A001");
}

TEST_F(DocTest, ExpressionColumnsHaveRoomWhenEmpty) {
  Screen("LNASSIGN$=\"EMPTY$,NAME{docs},'abc'\":MAXLIN%=\"7\"");
  ASSERT_EQ(table.columns.size(), 5u);
  EXPECT_EQ(table.columns[2].width, 1);
  EXPECT_EQ(table.columns[3].width, 10);
  EXPECT_TRUE(table.columns[3].bound);
  EXPECT_EQ(table.columns[4].width, 3);
  EXPECT_EQ(table.capacity, 7);
  EXPECT_EQ(SysGet(kSysLMax), 7);
}

TEST_F(DocTest, ResultSetsAreOnePerFileAndReleased) {
  Screen();
  Record("A001", 0, "h");
  Record("A001", 1, "l1");
  Record("A002", 0, "h2");
  ScratchScope scope;
  ASSERT_EQ(ResultSetSearch(1, 1, "A001"_v, "A001"_v, -1, kSearchFrom, Val()), 0);
  EXPECT_EQ(ResultSetCount(1), 2u);
  EXPECT_EQ(ResultSetSearch(1, 1, "A001"_v, "A001"_v, -1, kSearchFrom, Val()), kDataOutBound);
  ASSERT_EQ(ResultSetRead(1, kCurrentAndSaved, 1), 0);
  EXPECT_EQ(TextTrim(DataFileReadField(1, 3, kCurrent), kTrimBoth).str(), "l1");
  EXPECT_EQ(ResultSetRead(1, kCurrentAndSaved, 2), kDataOutBound);
  ResultSetRelease(1);
  EXPECT_EQ(ResultSetCount(1), 0u);
  // Mode 2 starts after every key beginning with the from key; the condition filters.
  ASSERT_EQ(ResultSetSearch(1, 1, "A001"_v, Val(), 1, kSearchAfter, Val()), 0);
  ASSERT_EQ(ResultSetRead(1, kCurrentAndSaved, 0), 0);
  EXPECT_EQ(TextTrim(DataFileReadField(1, 3, kCurrent), kTrimBoth).str(), "h2");
  ResultSetRelease(1);
  EXPECT_EQ(ResultSetSearch(1, 1, "A"_v, Val(), -1, kSearchFrom, "NAME{}=='zz'"_v), kEndOfFile);
  EXPECT_EQ(ResultSetSearch(1, 9, "A"_v, Val(), -1, kSearchFrom, Val()), kDataError);
}

TEST_F(DocTest, ReadingLinesTwiceReleasesTheSet) {
  Screen();
  Record("A001", 0, "h");
  Record("A001", 1, "l", "BOLT", 3);
  Record("A001", 2, "l", "NUT", 4);
  Record("A002", 1, "other", "X", 1);
  Header("A001", "h");
  for (int round = 0; round < 2; ++round) {
    LinesClear(&table);
    ASSERT_EQ(DocumentReadHeader(1, 1, "A001"_v), 0);
    ASSERT_EQ(DocumentReadLines(&table), 0) << round;
    EXPECT_EQ(Lines(table), "BOLT  |NUT   ");
    EXPECT_EQ(ResultSetCount(1), 0u);
    EXPECT_EQ(table.current, 1);
    EXPECT_EQ(table.flags & kLinesChanged, 0);
  }
}

TEST_F(DocTest, WritingReplacesExactlyThisDocument) {
  Screen();
  Record("A001", 0, "old");
  Record("A001", 1, "old", "OLD1", 1);
  Record("A001", 2, "old", "OLD2", 2);
  Record("A002", 0, "keep");
  Record("A002", 1, "keep", "K1", 5);
  Header("A001", "new");
  Line(1, "NEW1", 7);
  Line(2, "", 0);  // a blank line is not written
  Line(3, "NEW3", 9);
  LinesSetCurrent(&table, 3);
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(DocumentWrite(&table), 0) << ErrDetail().str();
    // The header carries no line: its lines fields are blank.
    EXPECT_EQ(Records(),
              (std::vector<std::string>{"A001//new//", "A001/1/new/NEW1/7", "A001/2/new/NEW3/9",
                                        "A002//keep//0", "A002/1/keep/K1/5"}))
        << round;
    Header("A001", "new");
  }
}

// By key 2 (name, code, N_LINE) the document is its name and code: another document of the
// same name, found next by that key, keeps its records.
TEST_F(DocTest, WritingByTheSecondIndexReplacesOnlyThisDocument) {
  Screen("INDEX%=\"2\"");
  ASSERT_EQ(ScreenCurrent()->index, 2);
  Record("A001", 0, "old");
  Record("A001", 1, "old", "OLD1", 1);
  Record("A003", 0, "old");
  Record("A003", 1, "old", "K3", 3);
  Record("A004", 1, "other", "K4", 4);
  Header("A001", "old");
  Line(1, "NEW1", 7);
  LinesSetCurrent(&table, 1);
  ASSERT_EQ(DocumentWrite(&table), 0) << ErrDetail().str();
  EXPECT_EQ(Records(), (std::vector<std::string>{"A001//old//", "A001/1/old/NEW1/7", "A003//old//0",
                                                 "A003/1/old/K3/3", "A004/1/other/K4/4"}));
}

TEST_F(DocTest, AHeaderOnlyDocumentIsSaved) {
  Screen();
  Record("A001", 0, "old");
  Record("A001", 1, "old", "OLD1", 1);
  Header("A001", "bare");
  Line(1, "", 0);
  LinesSetCurrent(&table, 1);
  ASSERT_EQ(DocumentWrite(&table), 0);
  EXPECT_EQ(table.in_use, 0);
  EXPECT_EQ(Records(), (std::vector<std::string>{"A001//bare//"}));
}

TEST_F(DocTest, AFailedWritePutsTheOldDocumentBack) {
  // Line 2's quantity does not fit its field: the write fails there.
  Screen("WRITELINS$=\"QTY{docs}=(_LNUM-1)*10000\"");
  Record("A001", 0, "old");
  Record("A001", 1, "old", "OLD1", 1);
  std::vector<std::string> before = Records();
  Header("A001", "new");
  Line(1, "NEW1", 7);
  Line(2, "NEW2", 8);
  LinesSetCurrent(&table, 2);
  Status st = DocumentWrite(&table);
  EXPECT_GE(st, kSerious);
  EXPECT_EQ(Records(), before);
}

// Headers in one file and lines in another: both lose exactly the document's old records.
TEST_F(DocTest, HeaderAndLinesInTwoFiles) {
  DataReset();
  DictClear();
  Put("D2DICC.DAT",
      "01**00heads\r\n01       004 ACODE\r\n01       003 NN_LINE\r\n01       010 ANAME\r\n"
      "31 heads by code         <0001007\r\n"
      "02**00lines\r\n02       004 ACODE\r\n02       003 NN_LINE\r\n02       006 AITEM\r\n"
      "32 lines by code         <0001007\r\n");
  ASSERT_EQ(DictLoad(ValOf(EnginePathOf(".")), "D2"_v, Val()), 0);
  ASSERT_EQ(DataFileOpen(1, 0), 0);
  ASSERT_EQ(DataFileOpen(2, kModeCurrent), 0);
  Layout("DOC2", {"10210010104A", "10310010310A", "10510020306A"});
  Params("DOC2", {"FD$=\"_CODE$,_NAME$,_ITEM$\":BOUNDS$=\"_ITEM$,_ITEM$\""});
  ASSERT_EQ(Open("DOC2", 1, 2), 0);
  ASSERT_EQ(LinesFromScreen(*ScreenCurrent(), &table), 0);
  auto put = [](uint16_t file, const std::vector<std::string>& fields) {
    ScratchScope scope;
    ASSERT_EQ(DataFileBlank(file, BlankKind::kPlain), 0);
    for (size_t i = 0; i < fields.size(); ++i)
      ASSERT_EQ(DataFileWriteField(file, int(i + 1), ValOf(fields[i])), 0);
    ASSERT_EQ(DataFileInsert(file), 0);
  };
  put(1, {"A001", "", "old"});
  put(2, {"A001", "1", "OLD1"});
  put(2, {"A001", "2", "OLD2"});
  put(2, {"A002", "1", "KEEP"});
  auto dump = [](uint16_t file) {
    std::string out;
    for (Status st = DataFileMove(file, kMoveFirst); !st; st = DataFileMove(file, kMoveNext)) {
      ScratchScope scope;
      out += TextTrim(DataFileRecord(file, kCurrent), kTrimEnd).str() + "|";
    }
    return out;
  };
  ScratchScope scope;
  ASSERT_EQ(DataFileWriteField(1, 1, "A001"_v), 0);
  ASSERT_EQ(DataFileWriteField(1, 3, "new"_v), 0);
  ASSERT_EQ(DataFileWriteField(2, 1, "A001"_v), 0);
  ASSERT_EQ(LinesSetCell(&table, 1, 1, "NEW1"_v), 0);
  LinesSetCurrent(&table, 1);
  ASSERT_EQ(DocumentWrite(&table), 0) << ErrDetail().str();
  EXPECT_EQ(dump(1), "A001   new|");
  EXPECT_EQ(dump(2), "A001  1NEW1|A002  1KEEP|");
}

TEST_F(DocTest, HeaderRoundsByNumcabAndWritecabN) {
  struct Case {
    std::string cab1, cab2, cab3;
    std::string seen, name;
  } cases[] = {
      // All false (each notes _HNUM): 1, 2, 3 and the header inserted in round 3.
      {"S$=S$+FN$FLDS(_HNUM)", "S$=S$+FN$FLDS(_HNUM)", "S$=S$+FN$FLDS(_HNUM);NAME{}='R3'", "123",
       "R3"},
      // Only round 2 true: inserted there, and not again in round 3.
      {"S$=S$+FN$FLDS(_HNUM)", "1", "S$=S$+FN$FLDS(_HNUM);NAME{}='R3'", "13", "start"},
  };
  for (const Case& c : cases) {
    ScreenReset();
    ASSERT_EQ(VarAssign("S$"_v, ""_v), 0);
    Screen("NUMCAB$=\"3\":WRITECAB0$=\"NAME{}='start'\":WRITECAB1$=\"" + c.cab1 +
           "\":WRITECAB2$=\"" + c.cab2 + "\":WRITECAB3$=\"" + c.cab3 + "\"");
    Header("B001", "x");
    ASSERT_EQ(DocumentWrite(&table), 0) << ErrDetail().str();
    ScratchScope scope;
    EXPECT_EQ(EvalText("S$"_v).str(), c.seen);
    EXPECT_EQ(SysGet(kSysHNum), 3);
    std::vector<std::string> recs = Records();
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0], "B001//" + c.name + "//");
    ASSERT_EQ(DataFileFind(1, 1, "B001   "_v, 0), 0);
    ASSERT_EQ(DataFileDelete(1, 0), 0);
  }
}

}  // namespace
}  // namespace orv
