// Message boxes.
#include "shell/msgbox.h"

#include "core/list.h"
#include "core/scratch.h"
#include "core/status.h"
#include "platform/uihost.h"
#include "shell/catalog.h"
#include "shell/state.h"

namespace orv {

namespace {

// One row per message-box kind: the message number of its default caption and the icon and button
// flags passed to the UI host.
struct KindRow {
  Val caption;
  uint32_t style;
};

// Indexed by the kind passed to MessageBoxShow, from 0 to 6; a negative kind or one of 7 or more
// uses kOtherKind, which has no icon flag.
constexpr KindRow kKinds[] = {
    {"0014"_v, kUiIconInfo | kUiButtonsOk},           {"0012"_v, kUiIconWarning | kUiButtonsOk},
    {"0014"_v, kUiIconInfo | kUiButtonsOkCancel},     {"0013"_v, kUiIconError | kUiButtonsOk},
    {"0012"_v, kUiIconError | kUiButtonsRetryCancel}, {"0014"_v, kUiIconInfo | kUiButtonsYesNo},
    {"0014"_v, kUiIconInfo | kUiButtonsYesNoCancel},
};
constexpr KindRow kOtherKind = {"0014"_v, kUiButtonsOk};

}  // namespace

// The answer is the first character of field 1 (yes) or field 2 (no) of the comma list in message
// "0011"; when that field is empty, 'S' or 'N' is used.
int AnswerLetter(bool yes) {
  Val field = ListField(MessageText("0011"_v), ',', yes ? 1 : 2);
  return field.len ? field.at(0) : (yes ? 'S' : 'N');
}

int MessageBoxShow(Val text, Val caption, int kind) {
  const KindRow& row = kind >= 0 && kind < int(std::size(kKinds)) ? kKinds[kind] : kOtherKind;
  // A caption that is empty or not ok is replaced by the row's default message.
  if (!caption.ok() || caption.empty()) caption = MessageText(row.caption);
  int button = Ui().MessageBox(caption.sv(), text.sv(), row.style);
  // OK, Retry and Yes count as yes, No as no, and any other button as a cancel.
  switch (button) {
    case kUiOk:
    case kUiRetry:
    case kUiYes:
      return AnswerLetter(true);
    case kUiNo:
      return AnswerLetter(false);
    default:
      return kBoxCancelled;
  }
}

int MessageAsk(Val text) {
  // Returns 1 only when the box returned the yes letter; a cancel or a no gives 0.
  return MessageBoxShow(text, Val(), kBoxYesNo) == AnswerLetter(true) ? 1 : 0;
}

void MessageError(Status code) {
  ScratchScope scope;
  // A status at or above kSerious gets caption "0013" and kind kBoxFatal; any lower status gets
  // caption "0012" and kind kBoxInfo.
  bool serious = code >= kSerious;
  MessageBoxShow(ErrorText(code), MessageText(serious ? "0013"_v : "0012"_v),
                 serious ? kBoxFatal : kBoxInfo);
  ErrDetailSet(Val(), false);
}

}  // namespace orv
