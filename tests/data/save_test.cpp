// The save pipeline on the demo application: invoice lines keep the items' stock and the
// customers' balance in step through the relation updates, key checks refuse what they
// should and write nothing then, and an update that fails midway leaves nothing of the save.
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "core/faultfs.h"
#include "data/documents.h"
#include "data/relations.h"
#include "demo_fixture.h"

namespace orv {
namespace {

// Fixture for the save tests. Its helpers return the first nonzero status, so the steps below
// chain them with the GNU `a ?: b` form, which yields `a` when it is nonzero and otherwise
// evaluates `b`.
class SaveTest : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    Catalogue();
  }
  // Finds an invoice line and evaluates the changes over it.
  static Status Change(int number, int line, const std::string& changes) {
    // A nonzero status from Find, such as a line that is not there, is returned as is, and the
    // changes are never evaluated over whatever the buffer held.
    if (Status st = Find(kInvoices, LineKey(number, line))) return st;
    return Exec(changes);
  }
  // Saves the invoice buffer under `code` with no option, key check or after-save expression, so
  // the invoices' default relation updates apply.
  static Status Save(uint16_t code) {
    return MaintenanceSave(code, kInvoices, Val(), Val(), Val());
  }
};

TEST_F(SaveTest, InvoiceLinesKeepStockAndBalanceInStep) {
  struct Step {
    const char* what;
    std::function<Status()> run;
    Status status;
    const char *a1, *b2, *balance1;
  };
  const std::vector<Step> steps = {
      {"insert line 1 of invoice 1: 5 x A1 at 2",
       [] { return Line(1, 1, 1, "A1", "5", "2") ?: Save(kCodeInsert); }, 0, "95", "50", "10"},
      {"insert line 2: 4 x B2 at 1.5",
       [] { return Line(1, 2, 1, "B2", "4", "1.5") ?: Save(kCodeInsert); }, 0, "95", "46", "16"},
      {"save line 1 with 8 instead of 5: the stock moves by the difference",
       [] {
         // The amount is recomputed after the quantity because the relation updates move the
         // balance by AMOUNT, not by QUANTITY times PRICE.
         return Change(1, 1, "QUANTITY{3}=8;AMOUNT{3}=QUANTITY{3}*PRICE{3}") ?: Save(kCodeSave);
       },
       0, "92", "46", "22"},
      {"save line 1 with item B2: A1 gets all back, B2 gives 8",
       [] { return Change(1, 1, "ITEM{3}='B2'") ?: Save(kCodeSave); }, 0, "100", "38", "22"},
      {"delete line 2: its quantity and amount are taken back",
       [] { return Find(kInvoices, LineKey(1, 2)) ?: Save(kCodeDelete); }, 0, "100", "42", "16"},
      {"insert the header (N_LINE 0): option 1 has no updates",
       [] {
         // The header leaves N_LINE blank, so the save picks option 1, which has no updates. A
         // failed move to a blank record yields kInternal, which the step reports as a fixture
         // failure.
         return DataFileMove(kInvoices, kMoveBlank) == kBlankRecord
                    ? Exec("NUMBER{3}=1;CUSTOMER{3}=1") ?: Save(kCodeInsert)
                    : Status(kInternal);
       },
       0, "100", "42", "16"},
      {"delete the whole invoice: every line takes its updates back",
       [] {
         // A line key begins with the 8-character invoice number, so the first 8 characters of
         // LineKey(1, 0) name the whole document.
         ScratchScope scope;
         return DocumentDelete(kInvoices, ValOf(LineKey(1, 0).substr(0, 8)), Val());
       },
       0, "100", "50", ""},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(s.run(), s.status) << s.what << ": " << S(ErrDetail());
    EXPECT_EQ(Stock("A1"), s.a1) << s.what;
    EXPECT_EQ(Stock("B2"), s.b2) << s.what;
    EXPECT_EQ(Balance(1), s.balance1) << s.what;
    // Customer 2 is never written, so its balance reads "" at every step. Balance 1 reads the same
    // once every amount is taken back.
    EXPECT_EQ(Balance(2), "") << s.what;
  }
  // The header and every line are gone, so the file has no first record.
  EXPECT_EQ(DataFileMove(kInvoices, kMoveFirst), kEndOfFile);
}

TEST_F(SaveTest, RefusedAndUnchangedSavesWriteNoByte) {
  // The one line every case is compared against: A1 goes from 100 to 95.
  ASSERT_EQ(Line(1, 1, 1, "A1", "5", "2") ?: Save(kCodeInsert), 0);
  struct Case {
    const char* what;
    std::function<Status()> run;
    Status status;
  };
  const std::vector<Case> cases = {
      {"insert of an existing key 1",
       [] { return Line(1, 1, 2, "B2", "1", "1") ?: Save(kCodeInsert); }, kBadKey},
      {"save of the unchanged line",
       [] { return Find(kInvoices, LineKey(1, 1)) ?: Save(kCodeSave); }, 0},
      {"save of a line changed back",
       [] { return Change(1, 1, "QUANTITY{3}=9;QUANTITY{3}=5") ?: Save(kCodeSave); }, 0},
      {"move on from the unchanged line",
       [] { return Find(kInvoices, LineKey(1, 1)) ?: Save(0x0F12); }, 0},
      {"delete without a current record",
       [] {
         // With no current record there is nothing to delete, so the save refuses with kBadKey
         // rather than 0.
         return DataFileMove(kInvoices, kMoveBlank) == kBlankRecord ? Save(kCodeDelete) : kInternal;
       },
       kBadKey},
      {"insert of a void key",
       [] {
         // NUMBER and N_LINE stay blank, so key 1 is void; the save answers 0 and writes nothing.
         return DataFileMove(kInvoices, kMoveBlank) == kBlankRecord
                    ? Exec("ITEM{3}='A1';QUANTITY{3}=3") ?: Save(kCodeInsert)
                    : kInternal;
       },
       0},
      {"insert of a key that the key check finds void",
       [] {
         // Customer 0 makes the check expression CUSTOMER{3} false, so the key counts as void and
         // the insert is skipped with status 0.
         return Line(2, 1, 0, "A1", "3", "2")
                    ?: MaintenanceSave(kCodeInsert, kInvoices, Val(), "CUSTOMER{3}"_v, Val());
       },
       0},
      {"update through the pipeline of the unchanged line without relations",
       [] {
         return Find(kInvoices, LineKey(1, 1))
                    ?: DataFileSave(kSaveUpdate, kInvoices, "NONE"_v, Val());
       },
       0},
  };
  // Every case is compared against this one snapshot. A case that wrote anything would also make
  // each later comparison fail.
  auto before = Snapshot();
  for (const Case& c : cases) {
    EXPECT_EQ(c.run(), c.status) << c.what << ": " << S(ErrDetail());
    EXPECT_EQ(Snapshot(), before) << c.what;
  }
  // Still 95: no case applied or took back an update.
  EXPECT_EQ(Stock("A1"), "95");
}

TEST_F(SaveTest, SaveOnANewRecordInsertsIt) {
  ASSERT_EQ(Line(3, 1, 2, "B2", "2", "1.5"), 0);
  Status st;
  // Line leaves the buffer on a blank record. That is why the kCodeSave below inserts rather than
  // updates.
  EXPECT_EQ(DataFileOpened(kInvoices, &st)->last_status, kBlankRecord);
  ASSERT_EQ(Save(kCodeSave), 0) << S(ErrDetail());
  EXPECT_EQ(FieldOf(kInvoices, LineKey(3, 1), "ITEM"), "B2");
  // 50 - 2 = 48, and the balance is the amount 2 x 1.5 = 3.
  EXPECT_EQ(Stock("B2"), "48");
  EXPECT_EQ(Balance(2), "3");
  // The task's SAVED$ runs after a save that went well, and only then.
  ASSERT_EQ(Change(3, 1, "QUANTITY{3}=4;AMOUNT{3}=6"), 0);
  EXPECT_EQ(MaintenanceSave(kCodeSave, kInvoices, Val(), Val(), "_USER01=_USER01+1"_v), 0);
  ASSERT_EQ(Line(3, 1, 2, "B2", "2", "1.5"), 0);
  // A second insert of the same key is refused. Its SAVED$ expression does not run, so _USER01
  // stays at the 1 from the save above.
  EXPECT_EQ(MaintenanceSave(kCodeInsert, kInvoices, Val(), Val(), "_USER01=_USER01+1"_v), kBadKey);
  EXPECT_EQ(SysGet(kSysUser01), 1);
  // The quantity went from 2 to 4: 48 + 2 - 4 = 46, and the balance moves from 3 to 6.
  EXPECT_EQ(Stock("B2"), "46");
  EXPECT_EQ(Balance(2), "6");
}

TEST_F(SaveTest, VoidKeys) {
  struct Case {
    int number, line, customer;
    const char* check;
    bool is_void;
  };
  // A key is void when all of key 1 is blank, or when the check expression is false. For example,
  // N_LINE 1 > 5 is false, so the key is void, while N_LINE 7 > 5 is true, so it is not.
  const std::vector<Case> cases = {
      {0, 0, 0, "", true},  // key 1 all blanks
      {1, 0, 0, "", false},
      {0, 2, 0, "", false},
      {1, 1, 0, "CUSTOMER{3}", true},  // the check is as for a blank record
      {1, 1, 4, "CUSTOMER{3}", false},
      {1, 1, 4, "N_LINE{3}>5", true},
      {1, 7, 4, "N_LINE{3}>5", false},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(DataFileMove(kInvoices, kMoveBlank), kBlankRecord);
    std::string set;
    if (c.number) set += "NUMBER{3}=" + std::to_string(c.number) + ";";
    if (c.line) set += "N_LINE{3}=" + std::to_string(c.line) + ";";
    if (c.customer) set += "CUSTOMER{3}=" + std::to_string(c.customer) + ";";
    ASSERT_EQ(Exec(set + "ITEM{3}='A1'"), 0);
    std::string record = S(DataFileRecord(kInvoices, kCurrent));
    // Starts from the opposite of the expected answer, so the test fails unless DataFileKeyVoid
    // writes the flag.
    bool is_void = !c.is_void;
    ScratchScope scope;
    EXPECT_EQ(DataFileKeyVoid(kInvoices, ValOf(c.check), &is_void), 0);
    EXPECT_EQ(is_void, c.is_void) << set << " " << c.check;
    // The check must leave the buffer's record as it was.
    EXPECT_EQ(S(DataFileRecord(kInvoices, kCurrent)), record);
  }
}

// The data files' bytes (the journal, the indexes and the sync files aside).
std::map<std::string, std::string> DataBytes(const std::filesystem::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    // Only the .FD data files are compared. The journal, the indexes and the sync files may change
    // when a save is undone.
    if (e.path().extension() != ".FD") continue;
    std::ifstream in(e.path(), std::ios::binary);
    out[e.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return out;
}

TEST_F(SaveTest, AnUpdateThatFailsMidwayLeavesNothingOfTheSave) {
  RelationsUnload(kInvoices, 0);
  // The first update moves the stock and the second fails, so the undo must put back a record
  // already written to items.
  Put("data/DERELUP.DAT",
      "0302FILEREL(3;2;1;0;STOCK{2}=STOCK{2}-_SGN*QUANTITY{3})\r\n"
      "0302FILEREL(3;1;1;0;BALANCE{1}=BALANCE{1}+_SGN*1D13)\r\n");  // 14 digits do not fit
  ASSERT_EQ(RelationsLoad(kInvoices, Val()), 0);
  // A line already there, changed: its record and its old updates must come back too.
  ASSERT_EQ(Line(4, 1, 1, "B2", "3", "1"), 0);
  // Written with no relations, so B2's stock stays 50 and balance 1 stays blank even though this
  // line exists.
  ASSERT_EQ(DataFileSave(kCodeInsert, kInvoices, kRelationsNone, Val()), 0);
  ASSERT_EQ(DataFileRefresh(kInvoices), 0);
  auto before = DataBytes(root_ / "datas");
  struct Case {
    const char* what;
    std::function<Status()> run;
  };
  const std::vector<Case> cases = {
      {"insert", [] { return Line(4, 2, 1, "A1", "5", "2") ?: Save(kCodeInsert); }},
      {"change", [] { return Change(4, 1, "ITEM{3}='A1';QUANTITY{3}=7") ?: Save(kCodeSave); }},
      {"delete", [] { return Find(kInvoices, LineKey(4, 1)) ?: Save(kCodeDelete); }},
  };
  for (const Case& c : cases) {
    g_data.log.clear();
    // Every case must fail with the overflow and leave the .FD bytes, the line records, the stock
    // and the balance exactly as before.
    EXPECT_EQ(c.run(), kDataOutBound) << c.what;
    EXPECT_NE(S(ErrDetail()).find("invoices: relational updates of the record with key '4"),
              std::string::npos)
        << S(ErrDetail());
    std::string log;
    for (const std::string& l : g_data.log) log += l + "\n";
    EXPECT_NE(log.find("status 168; writes undone: invoices "), std::string::npos) << log;
    EXPECT_NE(log.find(Stored("items") + ": 1 record(s) put back"), std::string::npos) << log;
    EXPECT_NE(log.find(Stored("invoices") + ": 1 record(s) put back"), std::string::npos) << log;
    EXPECT_EQ(DataBytes(root_ / "datas"), before) << c.what;
    EXPECT_EQ(FieldOf(kInvoices, LineKey(4, 2), "ITEM"), "<none>") << c.what;
    EXPECT_EQ(FieldOf(kInvoices, LineKey(4, 1), "QUANTITY"), "3") << c.what;
    EXPECT_EQ(Stock("A1"), "100") << c.what;
    EXPECT_EQ(Balance(1), "") << c.what;
    EXPECT_EQ(SysGet(kSysSgn), 0);
  }
  // The buffer keeps the change as read before the failed save: once the updates work, the
  // same change saves.
  ASSERT_EQ(Change(4, 1, "QUANTITY{3}=7;AMOUNT{3}=QUANTITY{3}*PRICE{3}"), 0);
  // The same overflowing definitions are still loaded, so the retry fails again.
  EXPECT_EQ(Save(kCodeSave), kDataOutBound);
  RelationsUnload(kInvoices, 0);
  Put("data/DERELUP.DAT", "0302FILEREL(3;2;1;0;STOCK{2}=STOCK{2}-_SGN*QUANTITY{3})\r\n");
  ASSERT_EQ(RelationsLoad(kInvoices, Val()), 0);
  EXPECT_EQ(Save(kCodeSave), 0) << S(ErrDetail());
  EXPECT_EQ(FieldOf(kInvoices, LineKey(4, 1), "QUANTITY"), "7");
  // The line was inserted without relations, so taking back its 3 adds to an untouched 50: 50 + 3
  // - 7 = 46.
  EXPECT_EQ(Stock("B2"), "46");  // 3 taken back, 7 applied
  std::string report;
  // DbCheck must find the files consistent after the undone saves and the save that worked.
  EXPECT_EQ(DbCheck(&report), 0) << report;
}

TEST_F(SaveTest, ARecordChangedOnDiskSinceItWasReadIsNotSaved) {
  ASSERT_EQ(Line(1, 1, 1, "A1", "5", "2") ?: Save(kCodeInsert), 0);
  ASSERT_EQ(Find(kInvoices, LineKey(1, 1)), kFound);
  // Another program writes the quantity 6 into the record (QUANTITY is at byte 36).
  Status st;
  // In the file backend each record takes 68 bytes, so record `rec` starts at byte rec * 68. In
  // the database its row has orv_id equal to `rec`.
  int64_t rec = DataFileOpened(kInvoices, &st)->cur_rec;
  if (TestOnDatabase()) {
    std::string why;
    ASSERT_TRUE(TestCluster(&why)->Psql(database_,
                                        "UPDATE invoices SET quantity = '         6' "
                                        "WHERE orv_id = " +
                                            std::to_string(rec)));
  } else {
    std::fstream f(root_ / "datas/invoices.FD", std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(rec * 68 + 36);
    f.write("         6", 10);
  }
  ASSERT_EQ(Exec("QUANTITY{3}=8"), 0);
  auto before = Snapshot();
  // Both the save and the delete compare the record on disk with the one read before, and both
  // refuse without writing.
  EXPECT_EQ(Save(kCodeSave), kRecordChanged);
  EXPECT_EQ(Save(kCodeDelete), kRecordChanged);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(Stock("A1"), "95");
  // Read again, it saves: 6 taken back, 8 applied.
  ASSERT_EQ(Change(1, 1, "QUANTITY{3}=8"), 0);
  EXPECT_EQ(Save(kCodeSave), 0);
  // The stock was 95 from applying 5. Taking back the 6 now on disk and applying 8 gives 95 + 6 -
  // 8 = 93.
  EXPECT_EQ(Stock("A1"), "93");
}

TEST_F(SaveTest, DocumentsWriteTheirLinesThroughThePipeline) {
  struct KeyCase {
    uint16_t file;
    const char* document;
    int line;
    const char* key;
  };
  // The document text is padded on the right to 8 characters and the line number is right-aligned
  // in the last 4, replacing any line number already in the document. Items have no document
  // layout, so they yield an error.
  for (const KeyCase& c : std::vector<KeyCase>{{kInvoices, "       5", 3, "       5   3"},
                                               {kInvoices, "       5", 0, "       5    "},
                                               {kInvoices, "5", 12, "5         12"},
                                               {kInvoices, "       5   9", 1, "       5   1"},
                                               {kItems, "A1", 1, "<error 163>"}}) {
    ScratchScope scope;
    EXPECT_EQ(S(DocumentLineKey(c.file, ValOf(c.document), c.line)), c.key) << c.document << c.line;
  }
  // A document of a header and two lines, written line by line: each line's updates apply.
  ASSERT_EQ(Line(5, 0, 2, "A1", "2", "1"), 0);
  ASSERT_EQ(DocumentSaveLine(kInvoices, 1, Val()), 0);
  ASSERT_EQ(Exec("ITEM{3}='B2';QUANTITY{3}=3;AMOUNT{3}=3"), 0);
  ASSERT_EQ(DocumentSaveLine(kInvoices, 2, Val()), 0);
  ASSERT_EQ(Exec("ITEM{3}='';QUANTITY{3}=0;AMOUNT{3}=0"), 0);
  ASSERT_EQ(DocumentSaveLine(kInvoices, 0, Val()), 0);
  EXPECT_EQ(Stock("A1"), "98");
  EXPECT_EQ(Stock("B2"), "47");
  EXPECT_EQ(Balance(2), "5");
  std::vector<std::string> lines;
  for (Status st = DataFileMove(kInvoices, kMoveFirst); st == kFound;
       st = DataFileMove(kInvoices, kMoveNext))
    lines.push_back(Field(kInvoices, "N_LINE") + ":" + Field(kInvoices, "ITEM"));
  EXPECT_EQ(lines, (std::vector<std::string>{":", "1:A1", "2:B2"}));
  ASSERT_EQ(DocumentDelete(kInvoices, "       5"_v, Val()), 0);
  EXPECT_EQ(DataFileMove(kInvoices, kMoveFirst), kEndOfFile);
  EXPECT_EQ(Stock("A1"), "100");
  EXPECT_EQ(Stock("B2"), "50");
  EXPECT_EQ(Balance(2), "");
  // A blank document names no invoice and is refused.
  EXPECT_EQ(DocumentDelete(kInvoices, " "_v, Val()), kDataError);
}

TEST_F(SaveTest, ADocumentIsDeletedWholeOrNotAtAll) {
  ASSERT_EQ(Line(5, 0, 2, "A1", "2", "1"), 0);
  ASSERT_EQ(DocumentSaveLine(kInvoices, 1, Val()), 0);
  ASSERT_EQ(Exec("ITEM{3}='B2';QUANTITY{3}=3;AMOUNT{3}=3"), 0);
  ASSERT_EQ(DocumentSaveLine(kInvoices, 2, Val()), 0);
  // Taking back the first line's updates works; the second line's stock does not fit.
  RelationsUnload(kInvoices, 0);
  Put("data/DERELUP.DAT", "0302FILEREL(3;2;1;0;STOCK{2}=STOCK{2}-_SGN*QUANTITY{3}*4D7)\r\n");
  ASSERT_EQ(RelationsLoad(kInvoices, Val()), 0);
  auto before = DataBytes(root_ / "datas");
  g_data.log.clear();
  EXPECT_EQ(DocumentDelete(kInvoices, "       5"_v, Val()), kDataOutBound);
  // Both lines had been deleted, and A1's stock taken back.
  std::string log;
  for (const std::string& l : g_data.log) log += l + "\n";
  EXPECT_NE(log.find(Stored("invoices") + ": 2 record(s) put back"), std::string::npos) << log;
  EXPECT_NE(log.find(Stored("items") + ": 1 record(s) put back"), std::string::npos) << log;
  // Both line deletions and A1's stock change are put back, so the .FD bytes match and the stocks
  // stay 98 and 47.
  EXPECT_EQ(DataBytes(root_ / "datas"), before);
  EXPECT_EQ(FieldOf(kInvoices, LineKey(5, 1), "ITEM"), "A1");
  EXPECT_EQ(FieldOf(kInvoices, LineKey(5, 2), "ITEM"), "B2");
  EXPECT_EQ(Stock("A1"), "98");
  EXPECT_EQ(Stock("B2"), "47");
  std::string report;
  EXPECT_EQ(DbCheck(&report), 0) << report;
}

TEST_F(SaveTest, OnlyThePowerLossModeSyncsAndAJournalThatCannotBeWrittenRefusesTheSave) {
  // The files and the journal opened again over a file system that counts and fails calls.
  FaultFs& fs = UseFaults();
  // Drops the open files and the undo journals so that both are opened again over the fault file
  // system.
  DataFilesDrop(0);
  g_data.undo_journals.clear();
  for (uint16_t f = 1; f <= 3; ++f) ASSERT_EQ(DataFileOpen(f, 0), 0);
  ASSERT_EQ(Line(10, 1, 1, "A1", "1", "2") ?: Save(kCodeInsert), 0);
  // A line, its item and its customer: in the power-loss mode each noted record's journal
  // entry is synced before the write, and the three data files before the end.
  for (bool power : {false, true}) {
    g_data.power_safe = power;
    fs.Reset();
    ASSERT_EQ(Line(11 + power, 1, 1, "A1", "1", "2"), 0);
    EXPECT_EQ(DataFileSave(kCodeInsert, kInvoices, Val(), Val()), 0);
    // Three records are noted: the line, its item and its customer. That is three journal syncs
    // plus three data-file syncs, which makes 6. Without power-loss mode there are none.
    EXPECT_EQ(fs.Calls(FsOp::kSync), power ? 6u : 0u) << power;
  }
  g_data.power_safe = false;
  // Invoices 10, 11 and 12 each took 1 of A1: 100 - 3 = 97.
  EXPECT_EQ(Stock("A1"), "97");
  fs.Reset();
  // The first write of the save is its journal entry.
  fs.FailAt(FsOp::kWriteAt, 1, kDiskIo);
  ASSERT_EQ(Line(13, 1, 1, "A1", "1", "2"), 0);
  EXPECT_EQ(DataFileSave(kCodeInsert, kInvoices, Val(), Val()), kDiskIo);
  // Nothing is written after the failed journal entry: no record, no index and no partner.
  EXPECT_EQ(fs.Calls(FsOp::kWriteAt), 1u);
  EXPECT_EQ(FieldOf(kInvoices, LineKey(13, 1), "ITEM"), "<none>");
  EXPECT_EQ(Stock("A1"), "97");
  std::string report;
  EXPECT_EQ(DbCheck(&report), 0) << report;
}

}  // namespace
}  // namespace orv
