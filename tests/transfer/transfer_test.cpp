// Exports and imports of the demo's customers in every format, the filters and options of
// imports, the counters, and the transfers inside a data file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/status.h"
#include "data/relup.h"
#include "expr/sysvars.h"
#include "transfer/flags.h"
#include "transfer_fixture.h"

namespace orv {
namespace {

// The dump of the customers by the data-file tool: every live record in key order.
std::string ToolDump(const std::filesystem::path& app) {
  std::string cmd = std::string(ORVALE_DB) + " --app " + app.string() + " --prefix DE dump 1";
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return "<no tool>";
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  return pclose(p) == 0 ? out : "<tool failed>\n" + out;
}

class TransferFormats : public TransferTest {
 protected:
  void ThreeCustomers() {
    Customer(1, "Acme", "Lyon", "12.5");
    Customer(2, "Bolt, \"Big\" & Co", "Caf\xe9 Zo\xeb", "0");
    Customer(30, "  Zeta  ", "", "-3.25");
  }
};

TEST_F(TransferFormats, EachFormatRoundTripsIntoAnEmptyFile) {
  ThreeCustomers();
  ASSERT_EQ(DataFileRefresh(kCustomers), 0);
  std::vector<std::string> before = Records(kCustomers);
  std::string dump = ToolDump(root_);
  ASSERT_EQ(dump.find("<tool"), std::string::npos) << dump;
  struct Case {
    const char* name;
    uint16_t out, in;
  };
  const Case cases[] = {
      {"relative", kTrExternFile, kTrImport | kTrExternFile},
      {"sequential", kTrExternFile | kTrStream, kTrImport | kTrExternFile | kTrStream},
      {"delimited", kTrExternFile | kTrStream | kTrDelimited,
       kTrImport | kTrExternFile | kTrStream | kTrDelimited},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Transfer("cust.out", c.out, "FILE=1"), 0) << ErrDetail().str();
    Empty(kCustomers);
    ASSERT_EQ(Transfer("cust.out", c.in, "FILE=1"), 0) << ErrDetail().str();
    EXPECT_EQ(Records(kCustomers), before);
    ASSERT_EQ(DataFileRefresh(kCustomers), 0);
    EXPECT_EQ(ToolDump(root_), dump);
  }
}

// A listing reads back as it is shown: its header is passed over and each column is as wide
// as the export wrote it; a number or date shown comes back stored, an empty date empty.
TEST_F(TransferFormats, ListingReadsBackWhatItShows) {
  Customer(1, "Acme", "Lyon", "12.50");
  Customer(2, "Bolt, \"Big\" & Co", "Caf\xe9 Zo\xeb", "0.00");
  Customer(30, "  Zeta  ", "", "-1234.25");
  ASSERT_EQ(Find(kCustomers, "     1"), kFound);
  ASSERT_EQ(DataFileWriteField(kCustomers, 6, "20260301"_v), 0);
  ASSERT_EQ(DataFileUpdate(kCustomers), 0);
  ASSERT_EQ(DataFileRefresh(kCustomers), 0);
  std::vector<std::string> before = Records(kCustomers);
  uint16_t listing = kTrExternFile | kTrStream | kTrHumanRead;
  for (const char* header : {"", ";HEADER$='Customers'"}) {
    SCOPED_TRACE(header);
    ASSERT_EQ(Transfer("l.txt", listing, std::string("FILE=1") + header), 0) << ErrDetail().str();
    Empty(kCustomers);
    ASSERT_EQ(Transfer("l.txt", kTrImport | listing, std::string("FILE=1") + header), 0)
        << ErrDetail().str();
    EXPECT_EQ(Records(kCustomers), before);
  }
}

TEST_F(TransferFormats, WhatEachFormatWrites) {
  ThreeCustomers();
  ASSERT_EQ(Transfer("c.csv", kTrExternFile | kTrStream | kTrDelimited,
                     "FILE=1;STRUCT$='CODE,NAME,CITY,BALANCE'"),
            0);
  EXPECT_EQ(Datas("c.csv"),
            "1,\"Acme\",\"Lyon\",12.5\r\n"
            "2,\"Bolt, \"\"Big\"\" & Co\",\"Caf\xe9 Zo\xeb\",\r\n"
            "30,\"  Zeta\",\"\",-3.25\r\n");
  // Expressions as columns, another delimiter, and a header line.
  ASSERT_EQ(Transfer("d.txt", kTrExternFile | kTrStream | kTrDelimited,
                     "FILE=1;STRUCT$='CODE,FN$MIDS(NAME{1};1;2),BALANCE{1}*2';FLDELIM$=\"';'\";"
                     "HEADER$='code;ab;twice'"),
            0);
  EXPECT_EQ(Datas("d.txt"), "code;ab;twice\r\n1;\"Ac\";25\r\n2;\"Bo\";\r\n30;\"\";-6.5\r\n");
  ASSERT_EQ(Transfer("s.txt", kTrExternFile | kTrStream, "FILE=1;STRUCT$='CODE,CITY'"), 0);
  std::string city2 = std::string("Caf\xe9 Zo\xeb") + std::string(17, ' ');
  EXPECT_EQ(Datas("s.txt"), "     1Lyon" + std::string(21, ' ') + "\r\n     2" + city2 +
                                "\r\n    30" + std::string(25, ' ') + "\r\n");
  ASSERT_EQ(Transfer("l.txt", kTrExternFile | kTrStream | kTrHumanRead,
                     "FILE=1;STRUCT$='CODE,BALANCE';COND$='CODE{1}<3'"),
            0);
  EXPECT_EQ(Datas("l.txt"),
            "CODE   BALANCE     \r\n====== ============\r\n     1        12.50\r\n"
            "     2         0.00\r\n");
}

TEST_F(TransferFormats, DelimitedImportEdges) {
  Customer(1, "One", "", "1");
  Customer(2, "Two", "", "2");
  struct Case {
    const char* what;
    std::string lines;
    uint16_t flags;
    Status status;
    std::vector<std::string> names;  // NAME of every customer afterwards
    std::string count;               // _COUNT afterwards
  };
  uint16_t csv = kTrImport | kTrExternFile | kTrStream | kTrDelimited;
  const Case cases[] = {
      {"new keys only", "2,\"Deux\"\r\n3,\"Three\"\r\n", csv, 0, {"One", "Two", "Three"}, "1"},
      {"overwrite present keys only",
       "2,\"Deux\"\r\n3,\"Three\"\r\n",
       uint16_t(csv | kTrOverwrite),
       0,
       {"One", "Deux"},
       "1"},
      {"a key twice: the second is present",
       "5,\"Five\"\r\n5,\"Again\"\r\n",
       csv,
       0,
       {"One", "Two", "Five"},
       "1"},
      {"a key twice with overwrite: the last wins",
       "2,\"Deux\"\r\n2,\"Dos\"\r\n",
       uint16_t(csv | kTrOverwrite),
       0,
       {"One", "Dos"},
       "2"},
      {"Ctrl-Z ends",
       "3,\"Three\"\r\n\x1a\r\n4,\"Four\"\r\n",
       csv,
       0,
       {"One", "Two", "Three"},
       "1"},
      {"ESC ends", "3,\"Three\"\r\n\x1b\r\n4,\"Four\"\r\n", csv, 0, {"One", "Two", "Three"}, "1"},
      {"fewer columns than STRUCT$", "3\r\n", csv, 0, {"One", "Two", ""}, "1"},
      {"quoted delimiter, doubled quote, line break",
       "3,\"a,\"\"b\"\"\r\nc\"\r\n",
       csv,
       0,
       {"One", "Two", "a,\"b\"\r\nc"},
       "1"},
      {"a quote inside a bare column is a character",
       "3,ab\"c\r\n4,\"d\"\r\n",
       csv,
       0,
       {"One", "Two", "ab\"c", "d"},
       "2"},
      {"a line break after a doubled quote",
       "3,\"a\"\"\r\nb\"\r\n",
       csv,
       0,
       {"One", "Two", "a\"\r\nb"},
       "1"},
      {"bare and blank-led quoted columns",
       "3,plain text\r\n4,  \"x\" \r\n",
       csv,
       0,
       {"One", "Two", "plain text", "x"},
       "2"},
      {"nothing new", "1,\"Uno\"\r\n", csv, kNoData, {"One", "Two"}, ""},
      {"line longer than BUFFSIZE",
       "3,\"Three\"\r\n4,\"" + std::string(80, 'x') + "\"\r\n",
       csv,
       kStringTooLong,
       {"One", "Two"},
       "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Empty(kCustomers);
    Customer(1, "One", "", "1");
    Customer(2, "Two", "", "2");
    PutDatas("in.csv", c.lines);
    std::string buff = c.status == kStringTooLong ? "BUFFSIZE=40;" : "BUFFSIZE=0;";
    ASSERT_EQ(Exec("_COUNT=0;_HCOUNT=0"), 0);
    EXPECT_EQ(Transfer("in.csv", c.flags, buff + "FILE=1;STRUCT$='CODE,NAME,CITY'"), c.status)
        << ErrDetail().str();
    std::vector<std::string> names;
    for (const std::string& r : Records(kCustomers)) {
      std::string name = r.substr(6, 40);
      names.push_back(name.substr(0, name.find_last_not_of(' ') + 1));
    }
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(Value("_COUNT"), c.count);
    if (c.status == kStringTooLong) {
      EXPECT_NE(ErrDetail().str().find("line 2"), std::string::npos);
    }
  }
  // With OVERWRITE into an empty file nothing is imported.
  Empty(kCustomers);
  PutDatas("in.csv", "1,\"Uno\"\r\n");
  EXPECT_EQ(Transfer("in.csv", uint16_t(csv | kTrOverwrite), "FILE=1;STRUCT$='CODE,NAME'"),
            kNoData);
  // Nothing staged is left beside the data, and the reorganisation's work copy is not used.
  for (const auto& e : std::filesystem::directory_iterator(root_ / "datas"))
    EXPECT_EQ(e.path().string().find(".import."), std::string::npos) << e.path();
}

TEST_F(TransferFormats, SequentialColumnsWithWidthsAndAssignments) {
  // A plain field item is as wide as its field (CODE: 6).
  PutDatas("fixed.txt", "     7Seven     PARIS\r\n     8Eight     ROMA \r\n");
  ASSERT_EQ(Transfer("fixed.txt", kTrImport | kTrExternFile | kTrStream,
                     "FILE=1;STRUCT$='CODE,10;NAME,5;C$=_$(30)+\"!\",1+1;CITY'"),
            0)
      << ErrDetail().str();
  EXPECT_EQ(FieldOf(kCustomers, "     7", "NAME"), "Seven");
  EXPECT_EQ(Value("C$"), "ROMA !");
  // An assignment target that is no field and no assignment is refused with the item.
  EXPECT_EQ(Transfer("fixed.txt", kTrImport | kTrExternFile | kTrStream,
                     "FILE=1;STRUCT$='6;CODE,10;NOSUCH'"),
            kSyntaxError);
  EXPECT_NE(ErrDetail().str().find("NOSUCH"), std::string::npos);
}

TEST_F(TransferFormats, CountersAndStatusBits) {
  ThreeCustomers();
  // The record counter is 32 bits in two halves.
  ASSERT_EQ(Exec("_COUNT=-1;_HCOUNT=0"), 0);
  ASSERT_EQ(Transfer("one.txt", kTrExternFile | kTrStream, "FILE=1;COND$='CODE{1}==1'"), 0);
  EXPECT_EQ(SysGet(kSysCount), 0);
  EXPECT_EQ(SysGet(kSysHCount), 1);
  // Relational updates are off during an external transfer and on again after a failure.
  struct Case {
    const char* setup;
    uint16_t flags;
    Status status;
  };
  const Case cases[] = {
      {"FILE=1", kTrImport | kTrExternFile | kTrStream, kFileNotFound},
      {"FILE=1;COND$='0'", kTrExternFile | kTrStream, kNoData},
      {"FILE=1;COND$='1/0'", kTrExternFile | kTrStream, kNoData},
      {"FILE=1;STRUCT$='1;CODE,NOPE'", kTrImport | kTrExternFile | kTrStream, kSyntaxError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setup);
    ASSERT_EQ(Exec("_UPSTAT=1"), 0);
    EXPECT_EQ(Transfer("missing.txt", c.flags, c.setup), c.status) << ErrDetail().str();
    EXPECT_EQ(SysGet(kSysUpStat), 1);
    // The parameters are gone once a transfer ends.
    EXPECT_TRUE(TransferParamGet(kParCond).empty());
  }
  // A data file that does not exist is refused with FILE as detail.
  EXPECT_EQ(Transfer("x.txt", kTrExternFile, "FILE=0"), kDataError);
  EXPECT_NE(ErrDetail().str().find("FILE"), std::string::npos);
}

TEST_F(TransferFormats, ProcedureCommandsAndNamedVariables) {
  ThreeCustomers();
  // Parameters named after the file come before the plain ones; 127 is success.
  ASSERT_EQ(Run("FILE=1\r\nSTRUCT$='CODE'\r\nEXPORT 'codes.csv',48\r\n"
                "IF _STAT<>0\r\nEND\r\nENDIF\r\nCOND$='0'\r\nEXPORT 'none.csv',48"),
            0)
      << ErrDetail().str();
  EXPECT_EQ(Datas("codes.csv"), "1\r\n2\r\n30\r\n");
  EXPECT_EQ(Value("_STAT"), "127");
  ASSERT_EQ(Exec("COND$=''"), 0);
  PutDatas("more.csv", "40,\"Forty\"\r\n");
  ASSERT_EQ(Run("STRUCT$='CODE,NAME'\r\nIMPORT 'more.csv',48"), 0) << ErrDetail().str();
  EXPECT_EQ(Value("_STAT"), "");
  EXPECT_EQ(FieldOf(kCustomers, "    40", "NAME"), "Forty");
  // A failure stops the procedure and is in _STAT.
  EXPECT_EQ(Run("IMPORT 'absent.csv',48"), kFileNotFound);
  EXPECT_EQ(Value("_STAT"), "164");
}

TEST_F(TransferFormats, OverwriteWithMergeAndUniqueKey) {
  ThreeCustomers();
  uint16_t csv = kTrImport | kTrExternFile | kTrStream | kTrDelimited | kTrOverwrite;
  // MERGE$ runs over each imported record before it replaces the stored one.
  PutDatas("upd.csv", "1,\"Acme Ltd\",\"Paris\"\r\n");
  EXPECT_EQ(
      Transfer("upd.csv", csv, "FILE=1;STRUCT$='CODE,NAME,CITY';MERGE$='BALANCE{1}=99,N$=NAME{1}'"),
      0)
      << ErrDetail().str();
  EXPECT_EQ(FieldOf(kCustomers, "     1", "NAME"), "Acme Ltd");
  EXPECT_EQ(FieldOf(kCustomers, "     1", "CITY"), "Paris");
  EXPECT_EQ(Value("FN$MIDS(N$;1;8)"), "Acme Ltd");
  EXPECT_EQ(FieldOf(kCustomers, "     1", "BALANCE"), "99");
  // UNICKEY$ names the record to replace: the line for 9 replaces customer 30.
  PutDatas("upd.csv", "30,\"Thirty\"\r\n");
  EXPECT_EQ(Transfer("upd.csv", csv, "FILE=1;STRUCT$='CODE,NAME';UNICKEY$='\"    30\"'"), 0)
      << ErrDetail().str();
  EXPECT_EQ(FieldOf(kCustomers, "    30", "NAME"), "Thirty");
  // A failing MERGE$ stops the import with its text in the detail.
  EXPECT_EQ(
      Transfer("upd.csv", csv, "FILE=1;STRUCT$='CODE,NAME';MERGE$='X#=9999999999999999*99999'"),
      kExpCalcError);
  EXPECT_NE(ErrDetail().str().find("X#=9999999999999999*99999"), std::string::npos);
}

TEST_F(TransferFormats, ProgressOfProcedureTransfers) {
  ThreeCustomers();
  static std::string named;
  static int steps = 0, closes = 0;
  g_proc.hooks.progress_open = [](Val what, uint32_t) {
    named = what.str();
    return true;
  };
  g_proc.hooks.progress_step = [] { return ++steps == 2 ? kCancelled : kOk; };
  g_proc.hooks.progress_close = [] { ++closes; };
  // A cancelled transfer counts as success for the procedure, with 122 in _STAT; the
  // window names the file without its folder.
  std::filesystem::create_directories(root_ / "datas/out");
  ASSERT_EQ(Run("FILE=1\r\nEXPORT 'out\\cust.csv',48,1\r\nS=_STAT"), 0) << ErrDetail().str();
  EXPECT_EQ(Value("S"), "122");
  EXPECT_EQ(named, "cust.csv");
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(closes, 1);
  // Without the third argument there is no window.
  steps = 0;
  ASSERT_EQ(Run("FILE=1\r\nEXPORT 'cust.csv',48"), 0);
  EXPECT_EQ(steps, 0);
  std::string all = Datas("cust.csv");
  EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 3);
}

TEST_F(TransferFormats, TransfersInsideTheDataFile) {
  ThreeCustomers();
  // INDEXCHK counts the records between the bounds that satisfy COND$.
  EXPECT_EQ(
      Transfer("", kTrIndexChk, "FILE=1;COND$='BALANCE{1}<>0';LIMITS$='\"     1\",\"     9\"'"), 0);
  EXPECT_EQ(Value("_COUNT"), "1");
  // IMPORT alone rewrites each record after WREXP$.
  EXPECT_EQ(Transfer("", kTrImport, "FILE=1;WREXP$='CITY{1}=\"X\"+CITY{1}';COND$='CODE{1}>1'"), 0);
  EXPECT_EQ(FieldOf(kCustomers, "     1", "CITY"), "Lyon");
  EXPECT_EQ(FieldOf(kCustomers, "     2", "CITY"), "XCaf\xe9 Zo\xeb");
  // DELETING alone deletes what COND$ lets through.
  EXPECT_EQ(Transfer("", kTrDeleting, "FILE=1;COND$='CODE{1}>=2'"), 0);
  EXPECT_EQ(Records(kCustomers).size(), 1u);
  // An indexed external side without STRUCT$ has no file; with it, the records are written.
  EXPECT_EQ(Transfer("ix.txt", kTrExternFile | kTrStream | kTrExternIndexed, "FILE=1"),
            kFeatureRemoved);
  EXPECT_EQ(Datas("ix.txt"), "<missing>");
  EXPECT_EQ(
      Transfer("ix.txt", kTrExternFile | kTrStream | kTrExternIndexed, "FILE=1;STRUCT$='CODE'"), 0);
  EXPECT_EQ(Datas("ix.txt"), "     1\r\n");
  // USR_UPDATE is not provided; IS_SQL imports neither.
  EXPECT_EQ(Transfer("", kTrUsrUpdate, "FILE=1"), kNoData);
  EXPECT_EQ(Transfer("x", kTrImport | kTrIsSql, "FILE=1"), kCancelled);
}

TEST_F(TransferFormats, TableTransfers) {
  Catalogue();
  // Into another data file named like the transfer: its fields by name (CODE, PRICE...
  // of items from invoice lines would not fit; customers into a structure of their own).
  Put("data/DEBOOK.DAT",
      "01**00book\r\n01       006 NCODE\r\n01       040 ANAME\r\n"
      "01       005 ANOTE\r\n31<0001006\r\n");
  ScratchScope scope;
  ASSERT_EQ(DictLoadMore("DEBOOK.DAT"_v), 0);
  EXPECT_EQ(Transfer("book", kTrExternFile | kTrIsSql, "FILE=1"), 0) << ErrDetail().str();
  std::vector<std::string> book = Records(4);
  ASSERT_EQ(book.size(), 2u);
  EXPECT_EQ(book[1].substr(0, 15), "     2Bolt & Co");
  // Lines of single-quoted values go to the external file named by SQLTABLE$.
  EXPECT_EQ(Transfer("sql.txt", kTrExternFile | kTrIsSql | kTrStream,
                     "FILE=2;SQLTABLE$='items';STRUCT$='CODE,PRICE,STOCK'"),
            0);
  EXPECT_EQ(Datas("sql.txt"), "'A1','2','100'\r\n'B2','1.5','50'\r\n");
  // Without SQLTABLE$ there is no table side for the lines; imports are not provided.
  EXPECT_EQ(Transfer("sql.txt", kTrExternFile | kTrIsSql | kTrStream, "FILE=2"), kFeatureRemoved);
  EXPECT_EQ(Transfer("sql.txt", kTrImport | kTrExternFile | kTrIsSql, "FILE=2"), kFeatureRemoved);
  EXPECT_EQ(DictStructTrim(0), 0);
}

TEST_F(TransferFormats, UndoingRelationalUpdatesDeletesAndTakesBack) {
  Catalogue();
  ASSERT_EQ(Line(1, 1, 1, "A1", "10", "2"), 0);
  ASSERT_EQ(DataFileSave(kSaveInsert, kInvoices, "2"_v, Val()), 0);
  ASSERT_EQ(Line(1, 2, 1, "B2", "5", "1.5"), 0);
  ASSERT_EQ(DataFileSave(kSaveInsert, kInvoices, "2"_v, Val()), 0);
  ASSERT_EQ(Stock("A1"), "90");
  // Kind 11 with the relation option in TRIGGER$: each line's stock comes back.
  EXPECT_EQ(Transfer("", kTrImport | kTrUpdate | kTrDeleting,
                     "FILE=3;TRIGGER$='2';COND$='ITEM{3}==\"A1*\"'"),
            0)
      << ErrDetail().str();
  EXPECT_EQ(Stock("A1"), "100");
  EXPECT_EQ(Stock("B2"), "45");
  EXPECT_EQ(Records(kInvoices).size(), 1u);
}

TEST_F(TransferFormats, ReplacingImportKeepsTheDataWhenItFails) {
  ThreeCustomers();
  std::vector<std::string> before = Records(kCustomers);
  uint16_t replace = kTrImport | kTrExternFile | kTrStream | kTrDelimited | kTrDeleting;
  PutDatas("bad.csv", "7,\"Seven\"\r\n8,\"" + std::string(100, 'x') + "\"\r\n");
  EXPECT_EQ(Transfer("bad.csv", replace, "FILE=1;STRUCT$='CODE,NAME';BUFFSIZE=50"), kStringTooLong);
  EXPECT_EQ(Records(kCustomers), before);
  PutDatas("good.csv", "7,\"Seven\"\r\n8,\"Eight\"\r\n7,\"Again\"\r\n");
  EXPECT_EQ(Transfer("good.csv", replace, "FILE=1;STRUCT$='CODE,NAME'"), 0) << ErrDetail().str();
  std::vector<std::string> after = Records(kCustomers);
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0].substr(0, 11), "     7Seven");
  EXPECT_EQ(after[1].substr(0, 11), "     8Eight");
  // The staging file has a name of its own and is created exclusively: one that is there
  // already (another import of this process number) stops the import before any change.
  std::string staging = "datas/customers.FD.import." + std::to_string(getpid());
  Put(staging, "x");
  PutDatas("more.csv", "9,\"Nine\"\r\n");
  EXPECT_EQ(Transfer("more.csv", replace, "FILE=1;STRUCT$='CODE,NAME'"), kFileExists);
  EXPECT_EQ(Records(kCustomers), after);
  EXPECT_EQ(Get(staging), "x");
  // The file is open as before, and consistent on disk.
  ASSERT_EQ(DataFileClose(kCustomers), 0);
  EXPECT_TRUE(Problems(kCustomers).empty());
}

}  // namespace
}  // namespace orv
