// The in-memory file system.
#include "core/memfs.h"

#include <algorithm>
#include <cstring>

#include "core/status.h"

namespace orv {

namespace {

// Whether `path` lies inside the folder `dir` (both absolute and normalised).
bool Inside(const std::string& path, const std::string& dir) {
  // The root holds every path but itself. Any other folder needs a "/" just after its prefix, so
  // "/ab" is not inside "/a".
  if (dir == "/") return path.size() > 1;
  return path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0 &&
         path[dir.size()] == '/';
}

// "/a" gives "/" and "/a/b" gives "/a". The path must hold at least one "/", as absolute paths do.
std::string ParentOf(const std::string& abs) {
  size_t k = abs.find_last_of('/');
  return k == 0 ? "/" : abs.substr(0, k);
}

}  // namespace

MemFs::MemFs(uint64_t max_file_size) : max_size_(max_file_size) {
  // The root node exists from the start, so Absolute's "/" and ParentExists for top-level names
  // always find it.
  nodes_["/"] = NewNode(true);
}

// Relative paths hang off cwd_. ".." at the root stays at the root. With cwd "/a", "../b/./c"
// gives "/b/c".
std::string MemFs::Absolute(const std::string& path) const {
  std::string full = !path.empty() && path[0] == '/' ? path : cwd_ + "/" + path;
  std::vector<std::string> parts;
  size_t i = 0;
  while (i < full.size()) {
    size_t j = full.find('/', i);
    if (j == std::string::npos) j = full.size();
    std::string comp = full.substr(i, j - i);
    if (comp == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!comp.empty() && comp != ".") {
      parts.push_back(std::move(comp));
    }
    i = j + 1;
  }
  std::string out;
  for (const std::string& p : parts) out += "/" + p;
  return out.empty() ? "/" : out;
}

std::shared_ptr<MemFs::Node> MemFs::Find(const std::string& abs) const {
  auto it = nodes_.find(abs);
  return it == nodes_.end() ? nullptr : it->second;
}

bool MemFs::ParentExists(const std::string& abs) const {
  std::shared_ptr<Node> parent = Find(ParentOf(abs));
  return parent && parent->is_dir;
}

MemFs::Desc* MemFs::FindFd(int fd) {
  auto it = fds_.find(fd);
  return it == fds_.end() ? nullptr : &it->second;
}

// Each new node takes the next inode number and one clock tick for all three of its times.
std::shared_ptr<MemFs::Node> MemFs::NewNode(bool is_dir) {
  auto n = std::make_shared<Node>();
  n->is_dir = is_dir;
  n->perm = is_dir ? 0755 : 0644;
  n->ino = next_ino_++;
  n->created = n->accessed = n->written = clock_++;
  return n;
}

void MemFs::Put(const std::string& path, std::string data) {
  std::string abs = Absolute(path);
  // Makes every missing ancestor folder. Whatever node stood at abs is replaced by the new file.
  for (size_t k = abs.find('/', 1); k != std::string::npos; k = abs.find('/', k + 1)) {
    std::string dir = abs.substr(0, k);
    if (!Find(dir)) nodes_[dir] = NewNode(true);
  }
  std::shared_ptr<Node> n = NewNode(false);
  n->data = std::move(data);
  nodes_[abs] = n;
}

bool MemFs::Get(const std::string& path, std::string* data) const {
  std::shared_ptr<Node> n = Find(Absolute(path));
  if (!n || n->is_dir) return false;
  *data = n->data;
  return true;
}

Status MemFs::Open(const std::string& path, unsigned mode, int* fd) {
  std::string abs = Absolute(path);
  std::shared_ptr<Node> n = Find(abs);
  // A folder cannot be opened. Exclusive create of an existing file fails, and creating needs the
  // parent folder to exist.
  if (n && n->is_dir) return kFileNotFound;
  if (n && (mode & kFsCreate) && (mode & kFsExclusive)) return kFileExists;
  if (!n) {
    if (!(mode & kFsCreate) || !ParentExists(abs)) return kFileNotFound;
    n = NewNode(false);
    if (mode & kFsPrivate) n->perm = 0600;
    nodes_[abs] = n;
  } else if ((mode & (kFsWrite | kFsTruncate | kFsAppend)) && !(n->perm & 0200)) {
    return kPermissionDenied;
  }
  if (mode & kFsTruncate) {
    n->data.clear();
    n->written = clock_++;
  }
  *fd = next_fd_++;
  // A new descriptor starts at position 0 with no lock.
  fds_[*fd] = Desc{n, mode, FsLock::kUnlock, 0};
  return kOk;
}

void MemFs::Unlock(int fd, Desc* d) {
  if (d->held == FsLock::kShared) --d->node->shared;
  // The exclusive mark is cleared only when this descriptor is its holder.
  if (d->held == FsLock::kExclusive && d->node->exclusive_fd == fd) d->node->exclusive_fd = -1;
  d->held = FsLock::kUnlock;
}

Status MemFs::Close(int fd) {
  Desc* d = FindFd(fd);
  if (!d) return kDiskIo;
  // The lock is released before the descriptor is erased, so the node's lock counts stay right.
  Unlock(fd, d);
  fds_.erase(fd);
  return kOk;
}

Status MemFs::ReadAt(int fd, uint64_t off, void* buf, size_t n, size_t* done) {
  *done = 0;
  Desc* d = FindFd(fd);
  if (!d || !(d->mode & kFsRead)) return kDiskIo;
  const std::string& data = d->node->data;
  // An offset at or past the end reads 0 bytes but still succeeds, and still advances the access
  // time.
  if (off < data.size()) {
    *done = std::min<uint64_t>(n, data.size() - off);
    memcpy(buf, data.data() + off, *done);
  }
  d->node->accessed = clock_++;
  return kOk;
}

Status MemFs::WriteAt(int fd, uint64_t off, const void* buf, size_t n, size_t* done) {
  *done = 0;
  Desc* d = FindFd(fd);
  if (!d || !(d->mode & kFsWrite)) return kDiskIo;
  std::string& data = d->node->data;
  // In append mode the offset given is ignored and writes go to the end.
  if (d->mode & kFsAppend) off = data.size();
  // Written as n > max - off so that off + n cannot overflow. With a limit of 100, off 90 and n
  // 20, 20 > 10, so nothing is written.
  if (off > max_size_ || n > max_size_ - off) return kDiskIo;
  // Writing past the end makes resize fill the gap with zero bytes.
  if (data.size() < off + n) data.resize(off + n);
  memcpy(data.data() + off, buf, n);
  *done = n;
  d->node->written = clock_++;
  return kOk;
}

Status MemFs::Read(int fd, void* buf, size_t n, size_t* done) {
  *done = 0;
  // Descriptor 0 reads from the SetInput text and advances its own position. Other descriptors
  // read at their stored pos.
  if (fd == 0) {
    *done = std::min(n, input_.size() - input_pos_);
    memcpy(buf, input_.data() + input_pos_, *done);
    input_pos_ += *done;
    return kOk;
  }
  Desc* d = FindFd(fd);
  if (!d) return kDiskIo;
  Status st = ReadAt(fd, d->pos, buf, n, done);
  d->pos += *done;
  return st;
}

Status MemFs::Write(int fd, const void* buf, size_t n, size_t* done) {
  *done = 0;
  if (fd == 1 || fd == 2) {
    // Standard output and error together share the single size limit.
    if (output_.size() + n > max_size_) return kDiskIo;
    output_.append(static_cast<const char*>(buf), n);
    *done = n;
    return kOk;
  }
  Desc* d = FindFd(fd);
  if (!d) return kDiskIo;
  Status st = WriteAt(fd, d->pos, buf, n, done);
  d->pos += *done;
  return st;
}

Status MemFs::Sync(int fd) { return FindFd(fd) ? kOk : kDiskIo; }

Status MemFs::Truncate(int fd, uint64_t size) {
  Desc* d = FindFd(fd);
  if (!d || !(d->mode & kFsWrite)) return kDiskIo;
  if (size > max_size_) return kDiskIo;
  // resize also grows the file, filling with zero bytes.
  d->node->data.resize(size);
  d->node->written = clock_++;
  return kOk;
}

Status MemFs::Size(int fd, uint64_t* size) {
  Desc* d = FindFd(fd);
  if (!d) return kDiskIo;
  *size = d->node->data.size();
  return kOk;
}

void MemFs::Fill(const Node& n, FsStat* st) {
  st->is_dir = n.is_dir;
  st->perm = n.perm;
  st->writable = (n.perm & 0200) != 0;
  st->size = n.data.size();
  st->dev = 1;
  st->ino = n.ino;
  st->created = n.created;
  st->accessed = n.accessed;
  st->written = n.written;
}

Status MemFs::StatFd(int fd, FsStat* st) {
  Desc* d = FindFd(fd);
  if (!d) return kDiskIo;
  Fill(*d->node, st);
  return kOk;
}

// The wait flag is ignored, so a conflict fails at once with kFileExists.
Status MemFs::Lock(int fd, FsLock how, bool) {
  Desc* d = FindFd(fd);
  if (!d) return kDiskIo;
  Node& n = *d->node;
  if (how == FsLock::kUnlock) {
    Unlock(fd, d);
    return kOk;
  }
  bool others_exclusive = n.exclusive_fd >= 0 && n.exclusive_fd != fd;
  // This descriptor's own shared lock does not count against it, so a lone shared holder can
  // upgrade: shared 1 gives others 0, and Unlock then drops the count to 0.
  int others_shared = n.shared - (d->held == FsLock::kShared ? 1 : 0);
  if (others_exclusive || (how == FsLock::kExclusive && others_shared > 0)) return kFileExists;
  Unlock(fd, d);
  if (how == FsLock::kShared) ++n.shared;
  else n.exclusive_fd = fd;
  d->held = how;
  return kOk;
}

// A folder may not move into itself or onto "/". It may replace only an empty folder. Its
// descendants are re-keyed under the new prefix: moving "/x" to "/y" turns "/x/f" into "/y/f".
Status MemFs::Rename(const std::string& from, const std::string& to) {
  std::string a = Absolute(from), b = Absolute(to);
  std::shared_ptr<Node> n = Find(a);
  if (!n || !ParentExists(b)) return kFileNotFound;
  if (a == b) return kOk;
  std::shared_ptr<Node> old = Find(b);
  if (old && old->is_dir != n->is_dir) return old->is_dir ? kFileExists : kDiskIo;
  if (n->is_dir && (Inside(b, a) || b == "/")) return kDiskIo;
  if (old && old->is_dir) {
    for (const auto& [p, _] : nodes_)
      if (Inside(p, b)) return kFileExists;
  }
  // The old entry at b goes first, so the moved node replaces it.
  nodes_.erase(b);
  if (n->is_dir) {
    std::vector<std::pair<std::string, std::shared_ptr<Node>>> moved;
    for (auto it = nodes_.begin(); it != nodes_.end();) {
      if (Inside(it->first, a)) {
        moved.emplace_back(b + it->first.substr(a.size()), it->second);
        it = nodes_.erase(it);
      } else {
        ++it;
      }
    }
    for (auto& [p, node] : moved) nodes_[p] = node;
  }
  nodes_.erase(a);
  nodes_[b] = n;
  return kOk;
}

Status MemFs::Remove(const std::string& path) {
  std::string abs = Absolute(path);
  std::shared_ptr<Node> n = Find(abs);
  if (!n) return kFileNotFound;
  if (abs == "/") return kPermissionDenied;
  // A folder with anything inside it is refused. Open descriptors keep their node alive through
  // their shared_ptr.
  if (n->is_dir)
    for (const auto& [p, _] : nodes_)
      if (Inside(p, abs)) return kFileExists;
  nodes_.erase(abs);
  return kOk;
}

Status MemFs::Stat(const std::string& path, FsStat* st) {
  std::shared_ptr<Node> n = Find(Absolute(path));
  if (!n) return kFileNotFound;
  Fill(*n, st);
  return kOk;
}

Status MemFs::SetPermissions(const std::string& path, uint32_t perm) {
  std::shared_ptr<Node> n = Find(Absolute(path));
  if (!n) return kFileNotFound;
  n->perm = perm & 07777;
  return kOk;
}

Status MemFs::List(const std::string& dir, std::vector<std::string>* names) {
  std::string abs = Absolute(dir.empty() ? "." : dir);
  std::shared_ptr<Node> n = Find(abs);
  if (!n || !n->is_dir) return kFileNotFound;
  names->clear();
  // Keeps only direct children. They come out in byte order because the map keeps its keys sorted.
  for (const auto& [p, _] : nodes_)
    if (Inside(p, abs) && ParentOf(p) == abs) names->push_back(p.substr(p.find_last_of('/') + 1));
  return kOk;
}

Status MemFs::MakeDir(const std::string& path) {
  std::string abs = Absolute(path);
  // Fails when anything already has that path, file or folder, or when the parent folder is
  // missing.
  if (Find(abs)) return kFileExists;
  if (!ParentExists(abs)) return kFileNotFound;
  nodes_[abs] = NewNode(true);
  return kOk;
}

Status MemFs::SyncDir(const std::string& dir) {
  std::shared_ptr<Node> n = Find(Absolute(dir.empty() ? "." : dir));
  return n && n->is_dir ? kOk : kFileNotFound;
}

Status MemFs::CurrentDir(std::string* path) {
  *path = cwd_;
  return kOk;
}

Status MemFs::ChangeDir(const std::string& path) {
  std::string abs = Absolute(path);
  std::shared_ptr<Node> n = Find(abs);
  if (!n || !n->is_dir) return kFileNotFound;
  // cwd_ is stored normalised, so later relative paths join onto it directly.
  cwd_ = abs;
  return kOk;
}

}  // namespace orv
