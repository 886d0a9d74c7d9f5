/*
 * Turns the report text's CR LF line ends into LF, writes each resulting line to the transcript
 * after a "| " prefix, then shows the same text and buttons in the platform text viewer and
 * returns its status.
 */
#include "report/repwin.h"

#include "platform/msgbox.h"

namespace orv {

Status ReportWindowShow(platform::WindowSystem& ws, std::string_view text,
                        const std::vector<std::string>& buttons, int* pressed) {
  // The text view breaks lines at LF alone.
  std::string shown;
  shown.reserve(text.size());
  // A CR is dropped only when an LF follows it, so "a\r\nb" becomes "a\nb" while a lone CR stays.
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) shown += text[i];
  while (!shown.empty() && shown.back() == '\n') shown.pop_back();
  platform::Transcript(ws, "report window text:");
  size_t at = 0;
  while (at <= shown.size()) {
    size_t end = shown.find('\n', at);
    if (end == std::string::npos) end = shown.size();
    platform::Transcript(ws, "| " + shown.substr(at, end - at));
    at = end + 1;
  }
  return platform::ShowTextViewer(ws, {}, "ReportWin", shown, buttons, pressed);
}

}  // namespace orv
