// Folders and directory entries.
#include "core/folders.h"

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "core/cp1252.h"
#include "core/files.h"
#include "core/hostpath.h"
#include "core/list.h"
#include "core/paths.h"
#include "core/scratch.h"
#include "core/status.h"

namespace orv {

namespace {

// Converts the engine path to a host path and stats it through g_files.fs, so a substituted Fs
// sees every query; a path that cannot be converted returns HostPath's status without touching the
// file system.
Status StatOf(Val path, FsStat* st) {
  std::string host;
  if (Status s = HostPath(path, &host)) return s;
  return g_files.fs->Stat(host, st);
}

// '*' and '?' over names, ignoring ASCII case; the usual backtracking over the last '*'.
bool Match(std::string_view p, std::string_view n) {
  // i walks the pattern and j the name; star is the last '*' seen and mark the name position that
  // star currently stops at.
  size_t i = 0, j = 0, star = std::string_view::npos, mark = 0;
  while (j < n.size()) {
    if (i < p.size() && (p[i] == '?' || AsciiLower(uint8_t(p[i])) == AsciiLower(uint8_t(n[j])))) {
      ++i;
      ++j;
    } else if (i < p.size() && p[i] == '*') {
      // The star first matches nothing; a later mismatch widens it.
      star = i++;
      mark = j;
    } else if (star != std::string_view::npos) {
      // On a mismatch after a '*', the star takes one more name character and the pattern resumes
      // just after it. For "a*c" against "abbc": 'a' matches, the star is recorded, then 'c' fails
      // on 'b' twice before matching the final 'c'.
      i = star + 1;
      j = ++mark;
    } else {
      return false;
    }
  }
  while (i < p.size() && p[i] == '*') ++i;
  // Trailing stars match an empty rest, so "abc*" matches "abc".
  return i == p.size();
}

bool HasWildcard(Val name) {
  return TextFindAnyOf(name, "*?"_v, kPlain) != kNone;
}

}  // namespace

bool WildcardMatch(Val pattern, Val name) {
  std::string_view p = pattern.sv(), n = name.sv();
  // For "README.*" against "README", Match fails on the missing '.', then "README" is matched
  // without its ".*". For "*.*" against "Makefile", the fallback matches "*".
  if (Match(p, n)) return true;
  // "NAME.*" also matches a name without extension, as "*.*" matches every name.
  return p.size() >= 2 && p.substr(p.size() - 2) == ".*" && n.find('.') == std::string_view::npos &&
         Match(p.substr(0, p.size() - 2), n);
}

Status FolderChange(Val path) {
  std::string host;
  if (Status st = HostPath(path, &host)) return st;
  return g_files.fs->ChangeDir(host);
}

Status FolderMake(Val path) {
  std::string host;
  if (Status st = HostPath(path, &host)) return st;
  return g_files.fs->MakeDir(host);
}

Status FolderCreatePath(Val path) {
  ScratchScope scope;
  // The scope releases the scratch space PathPart uses. A path with neither folder nor name is
  // reported with the path as detail text.
  if (PathPart(path, kPartFolder | kPartName).empty()) return ErrReport(kDataError, path, false);
  FsStat st;
  // An existing folder is success; an existing non-folder is kFileExists.
  if (StatOf(path, &st) == kOk) return st.is_dir ? kOk : kFileExists;
  Status made = FolderMake(path);
  // Only not-found hints at a missing parent; any other result is final.
  if (made != kFileNotFound) return made;
  // A parent is missing: make it first. Each parent is shorter, so this ends.
  Val parent = PathPart(path, kPartDir);
  // Stops the recursion when there is no parent or it is not shorter, returning the original
  // not-found.
  if (parent.empty() || parent.len >= path.len) return made;
  if (Status up = FolderCreatePath(parent)) return up;
  return FolderMake(path);
}

Val FolderCurrent() {
  std::string host;
  // Any failure gives the empty value.
  if (g_files.fs->CurrentDir(&host)) return Val();
  return EnginePath(host);
}

Val FileList(Val pattern) {
  // An error value passes through unchanged.
  if (!pattern.ok()) return pattern;
  ScratchScope scope;
  Val folder = PathPart(pattern, kPartDir);
  // A pattern that names only a folder lists everything in it.
  Val mask = ValOr(PathPart(pattern, kPartFile), "*"_v);
  std::string dir = ".";
  if (!folder.empty())
    if (Status st = HostPath(folder, &dir)) return scope.Return(ValError(st));
  std::vector<std::string> names;
  // A folder that cannot be listed reports not-found, whatever the underlying status.
  if (g_files.fs->List(dir, &names)) return scope.Return(ValError(kFileNotFound));
  std::vector<std::string> hits;
  for (const std::string& n : names) {
    // The mask is compared with the CP1252 form, which is also the form returned.
    std::string c = HostNameToCp1252(n);
    if (WildcardMatch(mask, ValOf(c))) hits.push_back(std::move(c));
  }
  if (hits.empty()) return scope.Return(ValError(kFileNotFound));
  // The host gives names in no particular order; sorting makes the result repeatable.
  std::sort(hits.begin(), hits.end(), NameLessNoCase);
  std::string out;
  for (const std::string& h : hits) {
    // Names are separated by one NUL each, with none after the last.
    if (!out.empty()) out += '\0';
    out += h;
  }
  return scope.Return(ValOf(out));
}

Status FileFind(Val path) {
  ScratchScope scope;
  // Only the name part is checked for wildcards; then the answer is whether FileList finds a
  // match.
  if (HasWildcard(PathPart(path, kPartFile))) return ValCheck(FileList(path));
  return PathExists(path) ? kOk : kFileNotFound;
}

bool PathExists(Val path) {
  FsStat st;
  return StatOf(path, &st) == kOk;
}

Status FileSizeOf(Val path, uint64_t* size) {
  FsStat st;
  *size = 0;
  if (Status s = StatOf(path, &st)) return s;
  *size = st.size;
  return kOk;
}

Val FileTimeText(Val path, int which, int form) {
  FsStat st;
  if (StatOf(path, &st)) return Val();
  // 1 picks access time; 0 picks creation time when it is kept (nonzero), else the last write;
  // every other value, 2 included, picks the last write.
  time_t t = which == 1 ? st.accessed : which == 0 && st.created ? st.created : st.written;
  struct tm tm;
  if (!localtime_r(&t, &tm)) return Val();
  // Form 1 gives the time; any other form gives the date, with tm_year offset by 1900 and the
  // 0-based month raised by one.
  if (form == 1) return ValFormat(16, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
  return ValFormat(16, "%04d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

uint32_t FileAttributes(Val path) {
  FsStat st;
  if (StatOf(path, &st)) return kNoAttributes;
  ScratchScope scope;
  Val name = PathPart(path, kPartFile);
  uint32_t a = st.is_dir ? kAttrFolder : kAttrArchive;
  if (!st.writable) a |= kAttrReadOnly;
  // A leading '.' adds the hidden bit to either kind.
  if (name.len && name.ptr[0] == '.') a |= kAttrHidden;
  return a;
}

}  // namespace orv
