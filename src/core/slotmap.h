// Every text slot the engine itself uses, by (group, item), with the layer that owns it.
//
// This is the one place these addresses are written: a layer that needs a slot of its own
// adds it here. Groups not named here are free for applications (through _$).
#ifndef ORVALE_CORE_SLOTMAP_H
#define ORVALE_CORE_SLOTMAP_H

#include <cstdint>

namespace orv {

struct SlotAddress {
  uint16_t group;
  uint16_t item;
};

// Group 0: the application settings. The shell fills them at start and application opening;
// the other layers read them.
inline constexpr uint16_t kSlotGroupSettings = 0;
enum : uint16_t {
  // The number and date conventions ("0019", NUL, "0117", NUL, blank), parsed into the
  // format descriptor by expr/descriptor.
  kSettingDescriptor = 0,
  kSettingCommandLine = 1,    // shell/cmdline: the normalised command line
  kSettingAppName = 2,        // name, optionally followed by ":" and a second field
  kSettingTitle = 3,          // shell: the application's title
  kSettingLanguage = 4,       // shell/language: the language code ("ES", "EN" ...)
  kSettingDefaultFolder = 5,  // a comma list of definition folders; the first is the default
  kSettingDocsFolder = 6,
  kSettingHelpFolder = 7,
  kSettingFunctions = 8,    // expr/funcs: the names of the built-in functions, NUL-separated
  kSettingMaskParams = 10,  // expr/masks: the counts of the decimal shorthand
  kSettingDatabase = 11,    // host, database name, user, password
};

// Group 5: the command of each menu entry of the main menu, item id - kMenuFirstId
// (shell/menus).
inline constexpr uint16_t kMenuCommandGroup = 5;

// Group 9: the engine's working texts.
inline constexpr SlotAddress kSlotAcceptCondition{9, 1};  // ui/accept: the confirmed selection
inline constexpr SlotAddress kSlotAcceptIdentity{9, 6};   // ui/accept: the last Accept's identity
inline constexpr SlotAddress kSlotAcceptValues{9, 7};     // ui/accept: its confirmed values
inline constexpr SlotAddress kSlotParamObjects{9, 8};     // shell/params: objects chosen by _AUX
inline constexpr SlotAddress kSlotDetail{9, 9};           // core/status: the detail text
inline constexpr SlotAddress kSlotTraceLog{9, 10};        // shell/logs: the trace log's name
inline constexpr SlotAddress kSlotScanCondition{9, 11};   // proc/scan: the condition of a scan

// Group 10: the parameters of the transfer that runs (transfer/params): item 0 its name,
// items 1 to 23 the parameters.
inline constexpr uint16_t kTransferParamGroup = 10;

// Groups 12 and 13: the variable store's name lists and text values (expr/varstore).
inline constexpr uint16_t kNameGroup = 12;
inline constexpr uint16_t kTextGroup = 13;

// Groups from 30 on work as stacks for _$ (expr/fn_system).
inline constexpr uint16_t kFirstStackGroup = 30;
// Group 30: FILESELECT's file dialog replaces its top item with the chosen path (proc); a
// transfer's column assignment finds the column's value on top of it (transfer).
inline constexpr uint16_t kFileSelectGroup = 30;
// Group 30 also takes the codes that a scanner types into a screen field after Ctrl+]
// (ui/screenkey).
inline constexpr uint16_t kScanGroup = 30;
// Group 31: the records of parameter files being read (shell/params).
inline constexpr uint16_t kParamRecordGroup = 31;
// Group 32: the field definitions that the procedure command ACCEPT collects for READ (ui).
inline constexpr uint16_t kAcceptFieldGroup = 32;
// Group 34: the entry preset of the screen opened last, taken when its first field is
// entered (ui/screen).
inline constexpr uint16_t kEntryPresetGroup = 34;
// Group 35: the arguments of a procedure CALL, taken by LOCALVARS (proc/run).
inline constexpr uint16_t kArgStackGroup = 35;
// Group 37: the file-line queue of numbered-line sections (core/sections, shell/params).
inline constexpr uint16_t kSlotGroupQueueLines = 37;
// Group 38: the menu-line queue that PPN menus are generated into (shell/menutree).
inline constexpr uint16_t kMenuLineQueue = 38;

}  // namespace orv

#endif  // ORVALE_CORE_SLOTMAP_H
