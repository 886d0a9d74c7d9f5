// Screen definitions: loading from layout and parameter files, sharing by identity, inline
// field-definition lists, the parameter text and lookup options, and the name hook.
#include <gtest/gtest.h>

#include "core/scratch.h"
#include "core/slotmap.h"
#include "core/slots.h"
#include "data/fields.h"
#include "expr/sysvars.h"
#include "platform/window.h"
#include "ui/controls.h"
#include "ui/fieldentry.h"
#include "ui/screen_fixture.h"
#include "ui/screenparams.h"

namespace orv {
namespace {

// An articles screen: code, name, price, a date of length 10, a quantity.
void ArticlesFiles(ScreenTest* t) {
  // The first entry gives the caption and the next five give the labels; the last five become the
  // five fields that the first test checks in order.
  t->Layout("ART", {"00101<?>Articles", "00203Code:", "00303Name:", "00403Price:", "00503Since:",
                    "00603Qty:", "10210010106A", "10310010220A", "104100103102", "10510000010D",
                    "10610010406N"});
}

TEST_F(ScreenTest, LoadsFieldsFromTheLayoutAndTheParameters) {
  ArticlesFiles(this);
  // WIDTHS$ leaves its first entry empty, so only the second field gets width 12; every other
  // field keeps a width equal to its input length, as the rows table expects. Fields 4 and 5 are
  // not named in FD$ and fall back to _SCRF4$ and _SCRF5#.
  Params("ART", {"FD$=\"CODE$,NAME$,PRICE#\"", "ALARM$=\",,_SCRF3#>0\"", "WIDTHS$=\",12\"",
                 "NOEDIT$=\"NAME$\"", "EDIT$=\"PRICE#,CODE$\""});
  ASSERT_EQ(Open("ART", 1, 1), 0);
  ScreenInst* inst = ScreenCurrent();
  ASSERT_NE(inst, nullptr);
  const ScreenDef& def = *inst->def;
  ASSERT_EQ(def.fields.size(), 5u);
  struct Row {
    uint16_t row, col, storage, input;
    int16_t width, edit;
    char type;
    uint8_t file;
    uint16_t file_field, flags;
    const char* var;
  } rows[] = {
      {2, 10, 6, 6, 6, 2, 'A', 1, 1, 0x0213, "CODE$"},
      {3, 10, 20, 20, 12, 0, 'A', 1, 2, 0x0013, "NAME$"},
      {4, 10, 10, 10, 10, 1, '2', 1, 3, 0x0613, "PRICE#"},
      // A date of length 10 stores 8 bytes and takes 10 typed characters.
      {5, 10, 8, 10, 10, 4, 'D', 0, 0, 0x0201, "_SCRF4$"},
      {6, 10, 6, 6, 6, 5, 'N', 1, 4, 0x0213, "_SCRF5#"},
  };
  // Each field's value_off must be the sum of the storage of the fields before it. With storages
  // 6, 20, 10, 8 and 6 the offsets are 0, 6, 26, 36 and 44, and the total is 50.
  uint16_t offset = 0;
  for (size_t i = 0; i < std::size(rows); ++i) {
    const ScreenField& f = def.fields[i];
    const Row& r = rows[i];
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(f.row, r.row);
    EXPECT_EQ(f.col, r.col);
    EXPECT_EQ(f.storage, r.storage);
    EXPECT_EQ(f.input, r.input);
    EXPECT_EQ(f.width, r.width);
    EXPECT_EQ(f.edit, r.edit);
    EXPECT_EQ(f.type, r.type);
    EXPECT_EQ(f.file, r.file);
    EXPECT_EQ(f.file_field, r.file_field);
    EXPECT_EQ(f.flags, r.flags);
    EXPECT_EQ(ScreenItem(def, f.var).sv(), r.var);
    EXPECT_EQ(f.value_off, offset);
    offset = uint16_t(offset + f.storage);
  }
  EXPECT_EQ(def.total, offset);
  // The values buffer starts as blanks over the whole total, one byte per stored character.
  EXPECT_EQ(inst->values, std::string(offset, ' '));
  // The instance's record buffer is sized from file 1's dictionary record length, because the
  // screen was opened on file 1.
  EXPECT_EQ(inst->record.size(), DictRecordLength(1));
  EXPECT_TRUE(def.has_caption);
  EXPECT_EQ(def.caption, "Articles");
  ASSERT_EQ(def.labels.size(), 5u);
  EXPECT_EQ(def.labels[0].text, "Code:");
  // The parameter record is off the stack once the screen is loaded.
  EXPECT_EQ(SlotCount(kParamRecordGroup), 0);
}

TEST_F(ScreenTest, TheSameScreenLoadsOnceAndIsFreedWithItsLastInstance) {
  ArticlesFiles(this);
  Params("ART", {"FD$=\"CODE$\""});
  ASSERT_EQ(Open("ART"), 0);
  // The files change: the second open reuses the loaded definition (its labels are read
  // again, its fields are not).
  Layout("ART", {"00203Other:", "10210010106A"});
  // The second open comes after the layout has been rewritten, so any difference it shows comes
  // from the definition being reused.
  ASSERT_EQ(Open("ART"), 0);
  EXPECT_EQ(ScreenCount(), 2);
  EXPECT_EQ(ScreenDefCount(), 1);
  EXPECT_EQ(ScreenCurrent()->def->fields.size(), 5u);
  EXPECT_EQ(ScreenCurrent()->def->uses, 2);
  EXPECT_EQ(ScreenCurrent()->def->labels[0].text, "Other:");
  // Closing the current instance leaves the definition loaded, since the remaining instance still
  // counts as a use.
  EXPECT_EQ(ScreenClose(-1), 0);
  EXPECT_EQ(ScreenDefCount(), 1);
  // After the close, the remaining instance is the one at index 0.
  EXPECT_EQ(ScreenSelect(-1), 0);
  EXPECT_EQ(ScreenClose(0), 0);
  EXPECT_EQ(ScreenDefCount(), 0);
  // With no instance left, selecting the current screen returns -1.
  EXPECT_EQ(ScreenSelect(-1), -1);
  // Closing when nothing is open, or at an index with no instance, reports kScreenStructError
  // rather than doing nothing.
  EXPECT_EQ(ScreenClose(-1), kScreenStructError);
  EXPECT_EQ(ScreenClose(3), kScreenStructError);
}

TEST_F(ScreenTest, SelectingAScreenSetsItsKeymapAndKeepsTheRecordLeft) {
  Layout("K0", {"10210010106A"});
  Params("K0", {"KEYMAP%=0"});
  Layout("K1", {"10210010106A"});
  Params("K1", {"KEYMAP%=1"});
  // File 1 is opened first so that both screens share its record buffer. The write below then
  // lands in K0's record while K0 is current.
  ASSERT_EQ(DataFileOpen(1, kModeCurrent), 0);
  ASSERT_EQ(Open("K0", 1, 1), 0);
  EXPECT_EQ(SysGet(kSysKeyMap), 0);
  ASSERT_EQ(DataFileWriteField(1, 1, "K0REC"_v), 0);
  ScreenOpenArgs a;
  a.name = "K1"_v;
  a.file = 1;
  // The preset is not applied at open; it stays in kEntryPresetGroup, as the check below shows.
  a.preset = "'X':2"_v;
  ASSERT_EQ(ScreenOpen(a), 0);
  EXPECT_EQ(SysGet(kSysKeyMap), 1);
  // The entry preset waits for the first field entered.
  EXPECT_EQ(SlotLast(kEntryPresetGroup).sv(), "'X':2");
  // The instance left keeps the record its file had.
  EXPECT_EQ(g_ui.screens.insts[0]->record.substr(0, 6), "K0REC ");
  EXPECT_EQ(ScreenSelect(0), 0);
  EXPECT_EQ(SysGet(kSysKeyMap), 0);
  // ScreenSelect returns the index of the screen it selected, and selecting also restores that
  // screen's KEYMAP%.
  EXPECT_EQ(ScreenSelect(1), 1);
  EXPECT_EQ(SysGet(kSysKeyMap), 1);
  // An index with no instance also returns 1, the same value the previous call returned.
  EXPECT_EQ(ScreenSelect(5), 1);
}

TEST_F(ScreenTest, AMissingLayoutIsReportedUnlessAllowed) {
  Params("NONE", {"FD$=\"A$\""});
  // With no NONE.PAN the open fails, and neither an instance nor a definition is left behind.
  EXPECT_EQ(Open("NONE"), kFileNotFound);
  EXPECT_EQ(ScreenCount(), 0);
  EXPECT_EQ(ScreenDefCount(), 0);
  // With kScrNoLayout set, a missing layout is allowed, and the screen opens with no fields.
  ASSERT_EQ(SysSetBits(kSysScrStat, kScrNoLayout, true), 0);
  ASSERT_EQ(Open("NONE"), 0);
  EXPECT_TRUE(ScreenCurrent()->def->fields.empty());
  // Bits 0x07 are cleared once the screen is open.
  EXPECT_EQ(SysGet(kSysScrStat) & 0x07, 0);
}

TEST_F(ScreenTest, VFieldsTakeTheirTypeAndLengthFromAVariable) {
  Layout("V", {"10210000030V", "10310000012V"});
  Params("V", {});
  // The first field's type and length come from this variable's text: 'N' and 8.
  ASSERT_EQ(Eval("_V30$='N8'"), "N8");
  ASSERT_EQ(Open("V"), 0);
  const ScreenDef& def = *ScreenCurrent()->def;
  EXPECT_EQ(def.fields[0].type, 'N');
  EXPECT_EQ(def.fields[0].input, 8);
  EXPECT_EQ(def.fields[0].status, 0);
  // No _V12$: the field keeps status 181 and takes no room; storing into it returns the status
  // and writes nothing.
  EXPECT_EQ(def.fields[1].status, kVariableScreenField);
  EXPECT_EQ(def.fields[1].storage, 0);
  // The total holds only the first field's 8 bytes, because the unresolved field has storage 0.
  EXPECT_EQ(def.total, 8);
  EXPECT_EQ(FieldStore(kStoreEdit, 2, "ABCDEFGHIJKLMNOP"_v), kVariableScreenField);
  EXPECT_EQ(ScreenCurrent()->values, std::string(8, ' '));
  EXPECT_EQ(FieldValue(2).len, kVariableScreenField);
  // Stepping from field 0 lands on field 1, but stepping on from field 1 gives -1.
  EXPECT_EQ(FieldStep(0, 1), 1);
  EXPECT_EQ(FieldStep(1, 1), -1);
}

TEST_F(ScreenTest, ScreenSizeSetsTheOverrideGeometry) {
  Layout("S", {"10210000005A"});
  // The fifth entry is empty, so nothing from it shows in the checks. The sixth entry sets the
  // spacing to 10.
  Params("S", {"SCREENSIZE$=\"50,12,2,1,,10\""});
  ASSERT_EQ(Open("S"), 0);
  const ScreenGeometry& g = UiGeometry();
  EXPECT_EQ(g.cols, 50);
  EXPECT_EQ(g.rows, 12);
  EXPECT_EQ(g.col_offset, 2);
  EXPECT_EQ(g.row_offset, 1);
  EXPECT_EQ(g.spacing, 10);
  ASSERT_EQ(ScreenClose(-1), 0);
  // Closing the screen returns the geometry to the normal one.
  EXPECT_EQ(UiGeometry().cols, g_ui.geometry.normal.cols);
}

TEST_F(ScreenTest, ParametersWithPrefixesAndFromVariables) {
  // The parameter objects are MAIN and AUX. kSysAux picks one of them by its place in this list.
  ASSERT_EQ(SlotSet(kSlotParamObjects.group, kSlotParamObjects.item, "MAIN,AUX"_v), 0);
  std::string params = "AUX.FD$=\"X$\":FD$=\"Y$\":KEYMAP%=1";
  Val p = ValOf(params);
  ScratchScope scope;
  EXPECT_EQ(ScreenParamValue(p, "FD$"_v).sv(), "Y$");
  ASSERT_EQ(SysSet(kSysAux, 2), 0);
  // When kSysAux is 2 it selects AUX, so AUX.FD$ wins over the plain FD$. When kSysAux is 0, only
  // the plain FD$ ("Y$") is read.
  EXPECT_EQ(ScreenParamValue(p, "FD$"_v).sv(), "X$");
  // The plain name is tried as well.
  EXPECT_EQ(ScreenParamInt(p, "KEYMAP%"_v, 0), 1);
  ASSERT_EQ(SysSet(kSysAux, 0), 0);
  // Missing without '$': the variable of that name.
  ASSERT_EQ(Eval("BEGINFLD=3"), "3");
  // BEGINFLD% is not among the parameters, so its value, 3, comes from the BEGINFLD variable set
  // above.
  EXPECT_EQ(ScreenParamInt(p, "BEGINFLD%"_v, 0), 3);
  // A missing name ending in '$' gives empty text instead of a variable's value.
  EXPECT_EQ(ScreenParamValue(p, "SET$"_v).sv(), "");
}

TEST_F(ScreenTest, LookupOptionsAndTheirCondition) {
  // Quoted parts keep their case and spacing, while the first unquoted part is uppercased. An
  // empty item gives no options and no condition.
  struct Case {
    const char* item;
    std::vector<std::string> options;
    const char* condition;
  } cases[] = {
      {"AcceptRun cli,1;_SCRF1$<>''", {"ACCEPTRUN CLI,1"}, "_SCRF1$<>''"},
      {"'AcceptRun cli,1'", {"AcceptRun cli,1"}, ""},
      {"a; b ;'Mant x'", {"A", "b", "Mant x"}, ""},
      {"MantMain x; cond ", {"MANTMAIN X", "cond"}, ""},
      {"\"Keep Case\";x>1", {"Keep Case"}, "X>1"},
      {"", {}, ""},
  };
  for (const Case& c : cases) {
    ScratchScope scope;
    LookupOptions o = ScreenLookupOptions(ValFromCStr(c.item));
    EXPECT_EQ(o.options, c.options) << c.item;
    EXPECT_EQ(o.condition, c.condition) << c.item;
  }
}

TEST_F(ScreenTest, InlineListsPlaceAndTypeTheirFields) {
  // The first ASSIGN$ entry is 0, so only the second field gets an assignment expression.
  ASSERT_EQ(ScreenFromList("'Kgs:':'26':,'Total:':'26' /ASSIGN$=\"0,_SCRF1#+_SCRF2#\""_v, 0), 0);
  const ScreenDef& def = *ScreenCurrent()->def;
  ASSERT_EQ(def.fields.size(), 2u);
  for (const ScreenField& f : def.fields) {
    EXPECT_EQ(f.type, '2');
    EXPECT_EQ(f.input, 6);
  }
  EXPECT_EQ(ScreenItem(def, def.fields[0].var).sv(), "_SCRF1#");
  EXPECT_EQ(ScreenItem(def, def.fields[1].var).sv(), "_SCRF2#");
  EXPECT_EQ(ScreenItem(def, def.fields[1].assign).sv(), "_SCRF1#+_SCRF2#");
  // Rows 1 and 2, both fields in the column of the longest label's length.
  EXPECT_EQ(def.fields[0].row, 1);
  EXPECT_EQ(def.fields[1].row, 2);
  EXPECT_EQ(def.fields[0].col, 6);
  EXPECT_EQ(def.fields[1].col, 6);
  EXPECT_EQ(def.labels[0].col, 2);
  // Here the identity is the first eight characters of the joined labels: "Kgs:" followed by
  // "Tota".
  EXPECT_EQ(def.identity, "Kgs:Tota");
  ASSERT_EQ(FieldsRefreshRange(kSourceAssign, 1, -1), 0);
  ASSERT_EQ(FieldStore(kStoreEdit, 1, "2.5"_v), 0);
  // A type '2' field of input length 6 stores 2.5 right-aligned with two decimals: "  2.50".
  EXPECT_EQ(FieldValue(1).sv(), "  2.50");
  // Refreshing the second field's assignment computes _SCRF1#+_SCRF2#. The second field is still
  // blank, so the result is 2.50.
  ASSERT_EQ(FieldsRefresh(kSourceAssign, {2}), 0);
  EXPECT_EQ(FieldValue(2).sv(), "  2.50");
  // The field reads back as the number 2.5, so the product is 5.
  EXPECT_EQ(Eval("_SCRF2#*2"), "5");
}

TEST_F(ScreenTest, InlineItemForms) {
  struct Case {
    const char* list;
    uint16_t flags;
    uint16_t row, col;
    char type;
    uint16_t input;
    const char* var;
    const char* label;
  } cases[] = {
      // Only /COL: the column is 12 and the type and length are still read.
      {"'Name:':'A20':N$/COL=12", 0, 1, 12, 'A', 20, "N$", "Name:"},
      {"'Name:':'A20':N$/ROW=4/COL=3", 0, 4, 3, 'A', 20, "N$", "Name:"},
      {"{3,5}'Qty:':'N4':Q", 0, 3, 9, 'N', 4, "Q", "Qty:"},
      {"'Pw:';'P30';PW$", 0, 1, 3, 'P', 30, "PW$", "Pw:"},
      {"'On:':'L1':ON", 0x80, 1, 1, 'L', 1, "ON", "On:"},
      // One part: a data-file field, with the first item's "(Desde)".
      {"CODE{articles}", 0, 1, 13, 'A', 6, "", "CODE (Desde):"},
      {"PRICE{1}<>:'N4':P", 0, 1, 20, 'N', 4, "P", "PRICE (Distinto de):"},
      {"'Code:':'A6':CODE${}>=", 0, 1, 5, 'A', 6, "CODE$", "Code:"},
  };
  for (const Case& c : cases) {
    // Resetting between cases makes each list the only screen, so field 0 and item 0 belong to
    // that case.
    ScreenReset();
    SCOPED_TRACE(c.list);
    ASSERT_EQ(ScreenFromList(ValFromCStr(c.list), c.flags), 0);
    const ScreenDef& def = *ScreenCurrent()->def;
    ASSERT_EQ(def.fields.size(), 1u);
    const ScreenField& f = def.fields[0];
    EXPECT_EQ(f.row, c.row);
    EXPECT_EQ(f.col, c.col);
    EXPECT_EQ(f.type, c.type);
    EXPECT_EQ(f.input, c.input);
    if (*c.var) {
      EXPECT_EQ(ScreenItem(def, f.var).sv(), c.var);
    }
    EXPECT_EQ(def.items[0].label, c.label);
    // Flag 0x80 is the only case in which no label windows are made.
    EXPECT_EQ(def.labels.empty(), (c.flags & 0x80) != 0);
  }
}

TEST_F(ScreenTest, TheHorizontalLayoutIsOneLinesArea) {
  ASSERT_EQ(ScreenFromList("'A':'A3':A$,'B':'N2':B,'C':'A1':C$"_v, 0x80), 0);
  const ScreenDef& def = *ScreenCurrent()->def;
  // Each field starts one column after the end of the previous one. A3 at column 1 puts B at
  // 1+3+1=5, and N2 at column 5 puts C at 5+2+1=8.
  EXPECT_EQ(def.fields[0].col, 1);
  EXPECT_EQ(def.fields[1].col, 5);
  EXPECT_EQ(def.fields[2].col, 8);
  EXPECT_EQ(def.bounds_first, 1);
  EXPECT_EQ(def.bounds_last, 3);
}

TEST_F(ScreenTest, FieldsReadAndWriteAsVariables) {
  ASSERT_EQ(ScreenFromList("'A:':'A5':_A$,'B:':'26':_B#,'L:':'L1':_ON"_v, 0), 0);
  ASSERT_EQ(FieldStore(kStoreEdit, 1, "xy"_v), 0);
  // A field read as a variable comes back padded with blanks to its storage length of 5.
  EXPECT_EQ(Eval("_A$"), "xy   ");
  EXPECT_EQ(Eval("_B#=3.25"), "3.25");
  // Assigning to the variable writes the field in its own format: six wide with two decimals.
  EXPECT_EQ(FieldValue(2).sv(), "  3.25");
  // A blank logical reads 0; the saved values are mode 2.
  EXPECT_EQ(S(ScreenNameHook("_ON"_v, kHookRead)), "0");
  EXPECT_EQ(Eval("_ON+1"), "1");
  // Writing over the saved copy directly shows that kHookSaved reads from saved and not from
  // values.
  ScreenCurrent()->saved.replace(0, 5, "saved");
  ScratchScope scope;
  EXPECT_EQ(ScreenNameHook("_A$"_v, kHookSaved).sv(), "saved");
  // A name that matches no field of the screen is reported as kDataError.
  EXPECT_EQ(ValCheck(ScreenNameHook("_OTHER$"_v, kHookRead)), kDataError);
  ASSERT_EQ(ScreenClose(-1), 0);
  // Once the screen is closed, _A$ is no longer read from the field.
  EXPECT_EQ(Eval("_A$"), "");
}

TEST_F(ScreenTest, LabelsPastTheWidthKeepIdsOfTheirOwn) {
  platform::Hwnd w = Window(60, 20);
  const ScreenGeometry& g = UiGeometry();
  // Row 2 past the last column and row 3 at column 1 would share an id by row * columns +
  // column.
  platform::Hwnd past = WinCreateLabel(w, 2, g.cols + 1, "Past");
  platform::Hwnd next = WinCreateLabel(w, 3, 1, "Next");
  ASSERT_TRUE(past);
  ASSERT_TRUE(next);
  uint32_t past_id = platform::GetId(ws, past);
  EXPECT_NE(past_id, platform::GetId(ws, next));
  EXPECT_TRUE(platform::IsWindow(ws, past));
  EXPECT_EQ(platform::GetWindowText(ws, past), "Past");
  // The same place again still replaces its label.
  platform::Hwnd again = WinCreateLabel(w, 2, g.cols + 1, "Again");
  EXPECT_FALSE(platform::IsWindow(ws, past));
  EXPECT_TRUE(platform::IsWindow(ws, next));
  EXPECT_EQ(platform::GetId(ws, again), past_id);
}

}  // namespace
}  // namespace orv
