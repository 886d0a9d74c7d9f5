// The POSIX file system behind the Fs interface.
#include "core/fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "core/status.h"

namespace orv {

// Maps errno values to the engine statuses described in fs.h by groups; any errno not listed
// becomes kDiskIo.
Status FsStatusOfErrno(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
      return kFileNotFound;
    case EEXIST:
    case ENOTEMPTY:
    // EWOULDBLOCK is what a non-blocking flock gets on a held lock, which makes Lock report
    // kFileExists as fs.h promises.
    case EWOULDBLOCK:
      return kFileExists;
    case EACCES:
    case EPERM:
    case EROFS:
    case ELOOP:  // a symbolic link where none may be
      return kPermissionDenied;
    case EMFILE:
    case ENFILE:
      return kFileOpenError;
    default:
      return kDiskIo;
  }
}

namespace {

// Must run directly after the failing call, before anything else can overwrite errno.
Status Fail() {
  return FsStatusOfErrno(errno);
}

void Fill(const struct statx& sx, FsStat* st) {
  st->is_dir = S_ISDIR(sx.stx_mode);
  // Keeps the permission bits with setuid, setgid and sticky; the file-type bits are dropped.
  st->perm = sx.stx_mode & 07777;
  // Only the owner's write bit is tested, not whether the calling process may write.
  st->writable = (sx.stx_mode & S_IWUSR) != 0;
  st->size = sx.stx_size;
  // Major in the high 32 bits and minor in the low, so equal dev and ino mean the same file.
  st->dev = (uint64_t(sx.stx_dev_major) << 32) | sx.stx_dev_minor;
  st->ino = sx.stx_ino;
  st->accessed = sx.stx_atime.tv_sec;
  st->written = sx.stx_mtime.tv_sec;
  // The birth time counts only when the kernel reports it in stx_mask; otherwise created is 0.
  st->created = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_sec : 0;
}

class Posix final : public Fs {
 public:
  Status Open(const std::string& path, unsigned mode, int* fd) override {
    // O_CLOEXEC keeps the descriptor from passing into child processes.
    int flags = O_CLOEXEC;
    // A mode with neither read nor write opens read-only.
    if ((mode & kFsRead) && (mode & kFsWrite))
      flags |= O_RDWR;
    else if (mode & kFsWrite)
      flags |= O_WRONLY;
    else
      flags |= O_RDONLY;
    if (mode & kFsCreate) flags |= O_CREAT;
    if (mode & kFsExclusive) flags |= O_EXCL;
    if (mode & kFsTruncate) flags |= O_TRUNC;
    if (mode & kFsAppend) flags |= O_APPEND;
    if (mode & kFsNoFollow) flags |= O_NOFOLLOW;
    // Used only when O_CREAT actually creates the file, and reduced further by the process umask.
    mode_t perm = (mode & kFsPrivate) ? 0600 : 0666;
    int r;
    // A call interrupted by a signal is retried rather than reported.
    do r = ::open(path.c_str(), flags, perm);
    while (r < 0 && errno == EINTR);
    if (r < 0) return Fail();
    // A folder opens for reading on Linux; the engine's files are never folders.
    struct stat sb;
    // The descriptor of a folder is closed and reported as not found, so callers never hold one.
    if (fstat(r, &sb) == 0 && S_ISDIR(sb.st_mode)) {
      ::close(r);
      return kFileNotFound;
    }
    *fd = r;
    return kOk;
  }

  Status Close(int fd) override { return ::close(fd) == 0 ? kOk : Fail(); }

  Status ReadAt(int fd, uint64_t off, void* buf, size_t n, size_t* done) override {
    *done = 0;
    while (*done < n) {
      // Keeps every offset in off_t's positive range. An offset past LLONG_MAX fails before any
      // pread rather than wrapping negative.
      if (off + *done > uint64_t(LLONG_MAX)) return kDiskIo;
      ssize_t r = ::pread(fd, static_cast<char*>(buf) + *done, n - *done, off_t(off + *done));
      if (r < 0 && errno == EINTR) continue;
      if (r < 0) return Fail();
      // End of file: the loop stops with fewer bytes and a success status.
      if (r == 0) break;
      *done += size_t(r);
    }
    return kOk;
  }

  Status WriteAt(int fd, uint64_t off, const void* buf, size_t n, size_t* done) override {
    *done = 0;
    while (*done < n) {
      if (off + *done > uint64_t(LLONG_MAX)) return kDiskIo;
      ssize_t r =
          ::pwrite(fd, static_cast<const char*>(buf) + *done, n - *done, off_t(off + *done));
      if (r < 0 && errno == EINTR) continue;
      if (r < 0) return Fail();
      // A pwrite that writes nothing would make the loop spin, so it counts as a disk failure with
      // *done showing the bytes written so far.
      if (r == 0) return kDiskIo;
      *done += size_t(r);
    }
    return kOk;
  }

  Status Read(int fd, void* buf, size_t n, size_t* done) override {
    // A single read: it may deliver fewer than n bytes, and 0 at the end of input.
    ssize_t r;
    do r = ::read(fd, buf, n);
    while (r < 0 && errno == EINTR);
    *done = r > 0 ? size_t(r) : 0;
    return r < 0 ? Fail() : kOk;
  }

  Status Write(int fd, const void* buf, size_t n, size_t* done) override {
    *done = 0;
    while (*done < n) {
      ssize_t r = ::write(fd, static_cast<const char*>(buf) + *done, n - *done);
      if (r < 0 && errno == EINTR) continue;
      // As in WriteAt, a write of zero bytes is turned into kDiskIo rather than retried.
      if (r <= 0) return r < 0 ? Fail() : kDiskIo;
      *done += size_t(r);
    }
    return kOk;
  }

  Status Sync(int fd) override { return ::fsync(fd) == 0 ? kOk : Fail(); }

  Status Truncate(int fd, uint64_t size) override {
    // Sizes beyond off_t's range are refused before the cast.
    if (size > uint64_t(LLONG_MAX)) return kDiskIo;
    return ::ftruncate(fd, off_t(size)) == 0 ? kOk : Fail();
  }

  Status Size(int fd, uint64_t* size) override {
    struct stat sb;
    if (fstat(fd, &sb) != 0) return Fail();
    *size = uint64_t(sb.st_size);
    return kOk;
  }

  Status StatFd(int fd, FsStat* st) override {
    struct statx sx;
    // AT_EMPTY_PATH with an empty path makes statx describe the descriptor itself.
    if (statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) return Fail();
    Fill(sx, st);
    return kOk;
  }

  Status Lock(int fd, FsLock how, bool wait) override {
    int op = how == FsLock::kUnlock ? LOCK_UN : how == FsLock::kShared ? LOCK_SH : LOCK_EX;
    // LOCK_NB is added only when taking a lock; unlocking never blocks.
    if (!wait && how != FsLock::kUnlock) op |= LOCK_NB;
    int r;
    do r = ::flock(fd, op);
    while (r < 0 && errno == EINTR);
    return r == 0 ? kOk : Fail();
  }

  Status Rename(const std::string& from, const std::string& to) override {
    return ::rename(from.c_str(), to.c_str()) == 0 ? kOk : Fail();
  }

  Status Remove(const std::string& path) override {
    // The C library's remove deletes a file or an empty folder.
    return ::remove(path.c_str()) == 0 ? kOk : Fail();
  }

  Status Stat(const std::string& path, FsStat* st) override {
    struct statx sx;
    // A flags value of 0 follows a symbolic link, so the link's target is described.
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) return Fail();
    Fill(sx, st);
    return kOk;
  }

  Status SetPermissions(const std::string& path, uint32_t perm) override {
    return ::chmod(path.c_str(), mode_t(perm & 07777)) == 0 ? kOk : Fail();
  }

  Status List(const std::string& dir, std::vector<std::string>* names) override {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return Fail();
    names->clear();
    // readdir returns null both at the end and on failure; only errno tells them apart, so it is
    // cleared first.
    errno = 0;
    while (const dirent* e = ::readdir(d)) {
      std::string_view n(e->d_name);
      if (n != "." && n != "..") names->emplace_back(n);
    }
    // Read before closedir, which may change errno.
    Status st = errno ? Fail() : kOk;
    ::closedir(d);
    return st;
  }

  Status MakeDir(const std::string& path) override {
    return ::mkdir(path.c_str(), 0777) == 0 ? kOk : Fail();
  }

  Status SyncDir(const std::string& dir) override {
    // O_DIRECTORY makes the open fail on anything but a folder.
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Fail();
    Status st = ::fsync(fd) == 0 ? kOk : Fail();
    ::close(fd);
    return st;
  }

  Status CurrentDir(std::string* path) override {
    char buf[PATH_MAX];
    // A current folder longer than PATH_MAX makes getcwd fail.
    if (!::getcwd(buf, sizeof buf)) return Fail();
    *path = buf;
    return kOk;
  }

  Status ChangeDir(const std::string& path) override {
    return ::chdir(path.c_str()) == 0 ? kOk : Fail();
  }
};

}  // namespace

// One function-local instance, built on the first call; every call returns the same pointer.
Fs* PosixFs() {
  static Posix fs;
  return &fs;
}

Status FsReadWhole(Fs* fs, const std::string& path, uint64_t limit, std::string* out) {
  out->clear();
  FsFile f(fs);
  if (Status st = f.Open(path, kFsRead)) return st;
  uint64_t size = 0;
  if (Status st = fs->Size(f.fd(), &size)) return st;
  // Too large: kBadData is returned before any byte is read, and *out stays empty.
  if (size > limit) return kBadData;
  out->resize(size);
  size_t done = 0;
  Status st = fs->ReadAt(f.fd(), 0, out->data(), size, &done);
  // On failure *out is emptied; on success it is cut to the bytes actually read, which is fewer
  // when the file shrank after Size.
  out->resize(st ? 0 : done);
  return st;
}

}  // namespace orv
