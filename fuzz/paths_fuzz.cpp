// Fuzz target: engine paths, their parts and joins, keys in percent signs, and their
// resolution to host paths over a small tree of folders.
//
// Input: byte 0 picks a folder kind; the rest is two texts separated by a line "==". Each
// input runs over a fresh engine on the in-memory file system, holding /app/Data/Clients.FD,
// /app/Data/sub and /app/ÿ.txt (in UTF-8). Beyond the sanitizers the target checks: all
// parts of a path together (flags 15) give the path back, and no part is longer; a host path
// holds no "\" and, when absolute, resolves to itself once turned back into an engine path;
// the scratch stack is balanced.
//
// Statuses dropped with (void) are dropped on purpose: the input may make any of those calls
// fail, and the target looks for crashes and broken invariants, not for failures.
#include <cstdint>
#include <string>

#include "core/appfolders.h"
#include "core/hostpath.h"
#include "core/pathkeys.h"
#include "core/paths.h"
#include "core/scratch.h"
#include "core/status.h"
#include "harness.h"

namespace {

using namespace orv;

Val Settings(Val key) {
  return key.len % 2 ? "%APPPATH_DATA%x"_v : "\\set"_v;
}

void CheckParts(Val path) {
  ScratchScope scope;
  Val whole = PathPart(path, 15);
  if (whole.ok()) CHECK(whole.sv() == path.sv());
  for (int part : {kPartDrive, kPartFolder, kPartName, kPartExt, kPartDir, kPartFile}) {
    Val v = PathPart(path, part);
    if (v.ok()) CHECK(v.len <= path.len + 1);
  }
}

void CheckHost(MemFs* fs, Val path) {
  ScratchScope scope;
  std::string host;
  if (HostPathWith(fs, path, &host)) return;
  CHECK(!host.empty() && host.find('\\') == std::string::npos);
  // A relative host path may start with what reads as a drive ("C:/x"): only absolute ones
  // are sure to come back.
  if (host[0] != '/') return;
  Val back = EnginePath(host);
  if (!back.ok()) return;
  std::string again;
  CHECK(HostPathWith(fs, back, &again) == 0);
  CHECK(again == host);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 2048) return 0;
  FuzzEngine engine;
  engine.fs.Put("/app/Data/Clients.FD", "");
  (void)engine.fs.MakeDir("/app/Data/sub");
  engine.fs.Put("/app/\xc3\xbf.txt", "");
  g_files.expand_settings = Settings;
  std::vector<std::string> parts = InputPieces(data, size, 2);
  Val a = ValOf(parts[0]), b = ValOf(parts[1]);
  if (a.len != parts[0].size() || b.len != parts[1].size()) return 0;

  CheckParts(a);
  CheckHost(&engine.fs, a);
  {
    ScratchScope scope;
    Val joined = PathJoin(a, b);
    if (joined.ok()) {
      CheckParts(joined);
      CheckHost(&engine.fs, joined);
    }
    Val resolved = PathResolve(a, b);
    if (resolved.ok()) CheckHost(&engine.fs, resolved);
    PathWithExt(a, b);
    PathTypeName(a, data[0] % 16);
    PathHasFolder(a);
  }
  {
    ScratchScope scope;
    Val expanded = ExpandPathKeys(a);
    if (expanded.ok()) CheckHost(&engine.fs, expanded);
    DropKeys(b);
    EnvValue(b);
  }
  {
    ScratchScope scope;
    Val found = FindInFolders(b, a);
    if (found.ok() && !found.empty()) CheckHost(&engine.fs, found);
    FolderFile(a, data[0] % 9);
  }
  return 0;
}
