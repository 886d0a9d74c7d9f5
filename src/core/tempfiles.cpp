// Temporary file names with exclusive creation.
#include "core/tempfiles.h"

#include <random>

#include "core/files.h"
#include "core/hostpath.h"
#include "core/pathkeys.h"
#include "core/paths.h"
#include "core/scratch.h"
#include "core/status.h"

namespace orv {

namespace {

std::string FreshName() {
  static constexpr char kChars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::random_device rd;  // the kernel's random source: no state of ours to reset
  std::string s(8, '0');
  for (char& c : s) c = kChars[rd() % 36];
  return s;
}

}  // namespace

Val TempName() {
  return ValCopy(ValOf(FreshName()));
}

Status CreateUniqueHost(const std::string& dir, std::string_view prefix, std::string_view suffix,
                        std::string* host, FsFile* file, unsigned mode) {
  // The base gets exactly one trailing slash: "" and "." give "", "tmp" gives "tmp/", "tmp/" stays
  // as it is.
  std::string base = dir.empty() || dir == "." ? "" : dir.back() == '/' ? dir : dir + "/";
  for (int i = 0; i < kTempTries; ++i) {
    *host = base + std::string(prefix) + FreshName() + std::string(suffix);
    Status st = file->Open(*host, kFsRead | kFsWrite | kFsCreate | kFsExclusive | mode);
    // Only a taken name leads to another try; success and every other failure return at once, and
    // after kTempTries taken names *host keeps the last name tried.
    if (st != kFileExists) return st;
  }
  return kFileExists;
}

Val TempCreate(Val folder, Val ext) {
  if (!folder.ok()) return folder;
  if (!ext.ok()) return ext;
  ScratchScope scope;
  std::string dir;
  if (!folder.empty())
    if (Status st = HostPath(folder, &dir)) return scope.Return(ValError(st));
  std::string suffix = ext.empty() ? "" : "." + ext.str();
  std::string host;
  FsFile file(g_files.fs);
  if (Status st = CreateUniqueHost(dir, "", suffix, &host, &file, kFsPrivate))
    return scope.Return(ValError(st));
  if (Status st = file.Close()) return scope.Return(ValError(st));
  // Only the leaf is taken from the host path; joining it to the caller's folder keeps the result
  // an engine path.
  std::string leaf = host.substr(host.find_last_of('/') + 1);  // npos + 1 is 0
  return scope.Return(PathJoin(folder, ValOf(leaf)));
}

Val TempFile(Val ext) {
  return TempCreate(Val(), ext);
}

Val TempPath(Val ext) {
  ScratchScope scope;
  return scope.Return(TempCreate(EnvValue("TEMP"_v), ext));
}

Status ReplaceHostFile(Fs* fs, const std::string& path, std::string_view bytes) {
  std::string tmp;
  FsFile f(fs);
  // The temporary file goes in the target's own folder, so the rename does not cross folders.
  Status st = CreateUniqueHost(HostParent(path), ".new", ".tmp", &tmp, &f);
  if (st) return st;
  size_t done = 0;
  st = fs->WriteAt(f.fd(), 0, bytes.data(), bytes.size(), &done);
  if (!st) st = fs->Sync(f.fd());
  // Close runs even after a failed write or sync; its status counts only when nothing failed
  // earlier.
  Status cl = f.Close();
  if (!st) st = cl;
  if (!st) st = fs->Rename(tmp, path);
  if (st) {
    // On any failure, the failed rename included, the temporary file is removed.
    Status rm = fs->Remove(tmp);
    (void)rm;  // the first failure is the one reported
  }
  return st;
}

}  // namespace orv
