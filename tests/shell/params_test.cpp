// Parameter names, parameter records and parameter values.
#include <gtest/gtest.h>

#include "core/slots.h"
#include "core/status.h"
#include "shell/params.h"
#include "shell_fixture.h"

namespace orv {
namespace {

using ParamsTest = ShellTest;

// Numbers without a name (10, 30, 68, 117 and 0) give an empty string.
TEST_F(ParamsTest, ParameterNames) {
  struct Case {
    uint16_t number;
    const char* name;
  } cases[] = {
      {1, "MODULES$"},   {2, "MENU$"},   {9, "STATMSG$"}, {10, ""},        {11, "SCREENSIZE$"},
      {29, "VOIDMODE%"}, {30, ""},       {31, "NUMCAB$"}, {51, "FD$"},     {67, "IK$(3)"},
      {68, ""},          {71, "ATEND$"}, {81, "WD"},      {91, "DEVICE$"}, {101, "ACCEPT_PRC%"},
      {116, "STRUCT$"},  {117, ""},      {0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(S(ParameterName(c.number)), c.name) << c.number;
  EXPECT_EQ(SlotSet(kSlotParamObjects.group, kSlotParamObjects.item, "CLI,FAC"_v), 0);
  EXPECT_EQ(SystemIntSet(kSysAux, 2), 0);
  // With objects "CLI,FAC" and kSysAux set to 2, the name takes the second object as its prefix.
  EXPECT_EQ(S(ParameterName(51)), "FAC.FD$");
}

TEST_F(ParamsTest, RecordsAreReadJoinedAndStacked) {
  // " 1" and "01" both select record 1. Its entries are joined with ':' in file order, and record
  // 2 is left out.
  Put("PANT.PPN",
      " 1 FD$=NOMBRE$,CIF$\r\n"
      " 2 FD$=OTRO$\r\n"
      " 1 ALARM$=\"A$<>'':B$\"\r\n"
      "01 RELOPT%=3\r\n");
  ASSERT_EQ(ParamRecordOpen("PANT.PPN"_v, 1, 1), kOk);
  EXPECT_EQ(S(ParamRecord()), "FD$=NOMBRE$,CIF$:ALARM$=\"A$<>'':B$\":RELOPT%=3");
  EXPECT_EQ(SlotCount(kSlotGroupQueueLines), 0);
  // A missing record or a missing file gives kNone and pushes nothing, so the stack still holds
  // one record.
  EXPECT_EQ(ParamRecordOpen("PANT.PPN"_v, 1, 7), kNone);
  EXPECT_EQ(ParamRecordOpen("NONE.PPN"_v, 1, 1), kNone);
  EXPECT_EQ(SlotCount(kParamRecordGroup), 1);
  // ParamRecordOpenOrEmpty pushes an empty record when the record is missing.
  ASSERT_EQ(ParamRecordOpenOrEmpty("PANT.PPN"_v, 1, 7), kOk);
  EXPECT_EQ(S(ParamRecord()), "");
  // Closing pops the top record, so the values below are read from the record opened first.
  EXPECT_EQ(ParamRecordClose(), 0);
  EXPECT_EQ(S(ParameterValue(51, 0)), "NOMBRE$,CIF$");
  // Index 2 picks the second comma-separated element, while index 0 returns the whole value.
  EXPECT_EQ(S(ParameterValue(51, 2)), "CIF$");
  // kNone also returns the whole value, with its surrounding quotes removed.
  EXPECT_EQ(S(ParameterValue(52, kNone)), "A$<>'':B$");
  EXPECT_EQ(S(ParameterValue(22, 0)), "3");  // RELOPT%
  EXPECT_EQ(S(RecordValue("FD$"_v)), "NOMBRE$,CIF$");
  EXPECT_EQ(ParamRecordClose(), 0);
  EXPECT_EQ(SlotCount(kParamRecordGroup), 0);
}

// Reads variables from a fixed table, recording the names asked for.
std::string g_asked;
// Records every name that is asked for; only COND$ has a value.
Val FakeVariable(Val name) {
  g_asked += name.str() + ";";
  if (name.sv() == "COND$") return ValCopy("X>1"_v);
  return ValCopy(Val());
}

TEST_F(ParamsTest, AbsentParametersAreReadFromVariables) {
  g_shell.hooks.variable_text = FakeVariable;
  g_asked.clear();
  EXPECT_EQ(SlotPush(kParamRecordGroup, "FD$=A$"_v), 0);
  EXPECT_EQ(S(ParameterValue(74, 0)), "X>1");  // COND$
  // A parameter missing from the record is read from a variable of the same name. For RELOPT% the
  // variable read is RELOPT, without the %. IK$(1) never asks.
  EXPECT_EQ(S(ParameterValue(22, 0)), "");     // RELOPT% reads RELOPT
  EXPECT_EQ(S(ParameterValue(65, 0)), "");     // IK$(1): the record only
  EXPECT_EQ(g_asked, "COND$;RELOPT;");
}

TEST_F(ParamsTest, ObjectPrefixFallsBackToThePlainName) {
  EXPECT_EQ(SlotSet(kSlotParamObjects.group, kSlotParamObjects.item, "CLI"_v), 0);
  EXPECT_EQ(SystemIntSet(kSysAux, 1), 0);
  // With the object CLI selected, "CLI.FD$" matches parameter 51. WRITE$ has no prefix and is
  // still found under its plain name.
  EXPECT_EQ(SlotPush(kParamRecordGroup, "CLI.FD$=A$:WRITE$=B"_v), 0);
  EXPECT_EQ(S(ParameterValue(51, 0)), "A$");
  EXPECT_EQ(S(ParameterValue(16, 0)), "B");
}

TEST_F(ParamsTest, MenuKeysStandInOnlyWhileAMenuIsBuilt) {
  EXPECT_EQ(SlotPush(kParamRecordGroup, "MODULO$=Ventas:OPTIONS$=Facturas,Clientes:MODULOS$=2,3"_v),
            0);
  EXPECT_EQ(S(ParameterValue(kParamMenu, 0)), "");
  EXPECT_EQ(S(ParameterValue(kParamCaller, 0)), "");
  EXPECT_EQ(SystemBitsSet(kSysCompat, kCompatMenuBuild, true), 0);
  // While the kCompatMenuBuild bit is set, MODULO$ and OPTIONS$ join to form MENU$ and MODULOS$
  // stands for CALLER$.
  EXPECT_EQ(S(ParameterValue(kParamMenu, 0)), "Ventas,Facturas,Clientes");
  EXPECT_EQ(S(ParameterValue(kParamCaller, 0)), "2,3");
  EXPECT_EQ(SlotPush(kParamRecordGroup, "SUBMENU$=Sub,A:MODULO$=Ventas"_v), 0);
  // The newly pushed top record is the one read, so its SUBMENU$ gives the menu.
  EXPECT_EQ(S(ParameterValue(kParamMenu, 0)), "Sub,A");
}

}  // namespace
}  // namespace orv
