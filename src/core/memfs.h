// A file system that keeps its files in memory, behind the Fs interface: fuzz targets and
// tests run the engine on it so that whatever an input writes can be read back, and nothing
// reaches the disk.
//
// Paths are host paths; relative ones are taken from the current folder, which starts at
// "/". The root folder always exists; every other folder is made with MakeDir. Descriptors
// 0 to 2 are the standard streams: Read on 0 reads the text given to SetInput, Write on 1
// and 2 appends to what Output returns. Locks behave as flock does between open
// descriptors; as there is nobody else to release a lock, a lock that waits for one held by
// another descriptor fails with 165 at once instead of hanging. No file may grow beyond the
// size limit given at construction: a write past it writes nothing and fails with 130, as a
// full disk does. Times come from a counter that advances at every change. There are no
// symbolic links, so kFsNoFollow changes nothing.
#ifndef ORVALE_CORE_MEMFS_H
#define ORVALE_CORE_MEMFS_H

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/fs.h"

namespace orv {

class MemFs final : public Fs {
 public:
  explicit MemFs(uint64_t max_file_size = uint64_t(1) << 26);

  // Puts a file at `path` (its folders are made as needed) with `data`; replaces one there.
  void Put(const std::string& path, std::string data);
  // The content of the file at `path`; false when there is no such file.
  bool Get(const std::string& path, std::string* data) const;
  // What standard input gives from now on.
  void SetInput(std::string text) {
    input_ = std::move(text);
    input_pos_ = 0;
  }
  // What was written to standard output and standard error.
  const std::string& Output() const { return output_; }
  // Descriptors open now, the standard streams left out.
  size_t OpenCount() const { return fds_.size(); }

  Status Open(const std::string& path, unsigned mode, int* fd) override;
  Status Close(int fd) override;
  Status ReadAt(int fd, uint64_t off, void* buf, size_t n, size_t* done) override;
  Status WriteAt(int fd, uint64_t off, const void* buf, size_t n, size_t* done) override;
  Status Read(int fd, void* buf, size_t n, size_t* done) override;
  Status Write(int fd, const void* buf, size_t n, size_t* done) override;
  Status Sync(int fd) override;
  Status Truncate(int fd, uint64_t size) override;
  Status Size(int fd, uint64_t* size) override;
  Status StatFd(int fd, FsStat* st) override;
  Status Lock(int fd, FsLock how, bool wait) override;
  Status Rename(const std::string& from, const std::string& to) override;
  Status Remove(const std::string& path) override;
  Status Stat(const std::string& path, FsStat* st) override;
  Status SetPermissions(const std::string& path, uint32_t perm) override;
  Status List(const std::string& dir, std::vector<std::string>* names) override;
  Status MakeDir(const std::string& path) override;
  Status SyncDir(const std::string& dir) override;
  Status CurrentDir(std::string* path) override;
  Status ChangeDir(const std::string& path) override;

 private:
  struct Node {
    bool is_dir = false;
    std::string data;
    uint32_t perm = 0644;
    uint64_t ino = 0;
    int64_t created = 0, accessed = 0, written = 0;
    int shared = 0;          // descriptors holding a shared lock
    int exclusive_fd = -1;   // the descriptor holding the exclusive lock, or -1
  };
  struct Desc {
    std::shared_ptr<Node> node;
    unsigned mode = 0;
    FsLock held = FsLock::kUnlock;
    uint64_t pos = 0;
  };

  // The absolute, normalised form of `path`: no ".", "..", empty components or trailing "/".
  std::string Absolute(const std::string& path) const;
  std::shared_ptr<Node> Find(const std::string& abs) const;
  // Whether the folder that would hold `abs` exists.
  bool ParentExists(const std::string& abs) const;
  Desc* FindFd(int fd);
  std::shared_ptr<Node> NewNode(bool is_dir);
  void Unlock(int fd, Desc* d);
  static void Fill(const Node& n, FsStat* st);

  uint64_t max_size_;
  std::map<std::string, std::shared_ptr<Node>> nodes_;  // by absolute path
  std::map<int, Desc> fds_;
  int next_fd_ = 3;
  uint64_t next_ino_ = 1;
  int64_t clock_ = 1;
  std::string cwd_ = "/";
  std::string input_;
  size_t input_pos_ = 0;
  std::string output_;
};

}  // namespace orv

#endif  // ORVALE_CORE_MEMFS_H
