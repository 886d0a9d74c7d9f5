// The data layer's state, its default hooks and DataReset.
#include "data/state.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/scratch.h"
#include "core/status.h"
#include "core/text.h"
#include "data/datafile.h"
#include "data/fields.h"
#include "data/pgsession.h"
#include "data/savegroup.h"
#include "data/undo.h"

namespace orv {

// Its constructor runs at static initialization: it reads the sync mode from the environment and
// fills the system-variable table with the defaults.
DataState g_data;

namespace {

// Lines kept by the default log.
constexpr size_t kLogKeep = 256;

// An empty condition counts as true (1); any other text is refused, since nothing here can
// evaluate it.
Status NoEvaluator(Val text) {
  return text.empty() ? Status(1) : kBadExpression;
}

// Hands the text back unchanged as a non-number and never fails.
Status TextAsValue(Val text, Val* value, bool* numeric) {
  *value = text;
  *numeric = false;
  return kOk;
}

int16_t TableGet(uint16_t number) {
  // A number outside the table reads as 0 instead of failing.
  return number < sysvar::kCount ? g_data.sys[number] : 0;
}

Status TableSet(uint16_t number, int64_t value) {
  if (number >= sysvar::kCount) return kVarHandleError;
  // A value that does not fit 16 bits is refused and leaves the table unchanged: 40000 gives
  // kExpCalcError.
  if (value < INT16_MIN || value > INT16_MAX) return kExpCalcError;
  g_data.sys[number] = int16_t(value);
  return kOk;
}

Val NoOption(Val) {
  return Val();
}

void KeepLine(Val line) {
  // Drops the oldest line once 256 are kept, so the log always holds the newest ones.
  if (g_data.log.size() >= kLogKeep) g_data.log.erase(g_data.log.begin());
  g_data.log.push_back(line.str());
}

void DefaultSystemVariables() {
  std::copy(kSysIntDefaults.begin(), kSysIntDefaults.end(), g_data.sys);
}

}  // namespace

DataHooks DataDefaultHooks() {
  return DataHooks{NoEvaluator, TextAsValue, TableGet, TableSet, NoOption, FieldFit, KeepLine};
}

namespace {

bool PowerSafeAsked() {
  const char* mode = std::getenv("ORVALE_SYNCMODE");
  return mode && std::strcmp(mode, "power") == 0;
}

}  // namespace

DataState::DataState() : hooks(DataDefaultHooks()), power_safe(PowerSafeAsked()) {
  DefaultSystemVariables();
}
DataState::~DataState() = default;

void DataReset() {
  DataFilesDrop(0);
  DictClear();
  DefaultSystemVariables();
  g_data.log.clear();
  g_data.temp_names.clear();
  g_data.relup.clear();
  std::fill(std::begin(g_data.relup_of), std::end(g_data.relup_of), DataState::RelupSpan());
  g_data.filesets.clear();
  g_data.journal = nullptr;
  g_data.group_work.reset();
  g_data.undo_journals.clear();
  // Read again so that a test that changes ORVALE_SYNCMODE between resets gets the new mode.
  g_data.power_safe = PowerSafeAsked();
  g_data.sync_wait_ms = kSyncWaitMs;
}

void DataUnbind() {
  g_data.hooks = DataDefaultHooks();
}

int16_t DataSys(uint16_t number) {
  return g_data.hooks.sys_get(number);
}
Status DataSysSet(uint16_t number, int64_t value) {
  return g_data.hooks.sys_set(number, value);
}
void DataLog(Val line) {
  g_data.hooks.log(line);
}

Status DataExecute(Val text) {
  ScratchScope scope;
  Val value;
  bool numeric = false;
  Status st = g_data.hooks.evaluate(text, &value, &numeric);
  // The value is discarded, and any status below kCancelled counts as success.
  return st >= kCancelled ? st : kOk;
}

}  // namespace orv
