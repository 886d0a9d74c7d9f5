// Invariant checks of key orders, stores and open data files.
#include "data/validate.h"

#include <string>
#include <vector>

#include "core/scratch.h"
#include "core/status.h"
#include "data/datafile.h"
#include "data/keyorder.h"
#include "data/store.h"

namespace orv {

namespace {

// Wraps the message as the detail of an internal-error report, cut to kMaxValLen characters so it
// fits one value; the scratch scope bounds whatever the conversion leaves on the scratch stack.
Status Broken(const std::string& what) {
  ScratchScope scope;
  return ErrReport(kInternal, ValOf(what.substr(0, kMaxValLen)), false);
}

}  // namespace

Status KeyOrderValidate(const KeyOrder& order) {
  std::string problem;
  return order.CheckTree(&problem) ? Status(kOk) : Broken("key order: " + problem);
}

Status StoreValidate(const FileStore& store) {
  if (!store.is_open()) return Broken("store: not open");
  // A store without an index is not checked further: it passes as it is.
  if (!store.has_index()) return kOk;
  uint64_t slots = store.slots();
  // live() is widened to 64 bits so the sum cannot wrap before it is compared with the slot count.
  if (uint64_t(store.live()) + store.free_count() != slots)
    return Broken("store: live " + std::to_string(store.live()) + " + free " +
                  std::to_string(store.free_count()) + " != slots " + std::to_string(slots));
  uint64_t live = 0;
  // Recounts the live slots one by one, so a cached count that drifted from the marks shows up:
  // five slots with three marked live must give a count of three.
  for (uint64_t r = 0; r < slots; ++r) live += store.IsLive(uint32_t(r));
  if (live != store.live())
    return Broken("store: " + std::to_string(live) + " live slots but a count of " +
                  std::to_string(store.live()));
  // Each free-list slot is marked once; the range test comes first so seen[r] is never read past
  // its end.
  std::vector<bool> seen(slots);
  for (uint32_t r : store.free_list()) {
    if (r >= slots || seen[r] || store.IsLive(r))
      return Broken("store: free list holds slot " + std::to_string(r) +
                    " beyond the file, twice or live");
    seen[r] = true;
  }
  for (size_t k = 0; k < store.key_count(); ++k) {
    const KeyOrder& order = store.order(k);
    std::string name = "store key " + std::to_string(k + 1) + ": ";
    if (Status st = KeyOrderValidate(order)) return st;
    if (order.key_len() != store.key(k).length) return Broken(name + "key length differs");
    if (order.size() != store.live()) return Broken(name + "entries differ from the live count");
    std::string bad;
    // ForEach cannot stop early, so once `bad` is set each later call returns at once and the
    // first problem found is the one reported.
    std::vector<bool> once(slots);
    order.ForEach([&](uint32_t r) {
      if (!bad.empty()) return;
      if (r >= slots || !store.IsLive(r) || once[r])
        bad = "slot " + std::to_string(r) + " beyond the file, not live or twice";
      else
        once[r] = true;
    });
    if (!bad.empty()) return Broken(name + bad);
  }
  return kOk;
}

Status DataFileValidate(uint16_t file) {
  Status st;
  DataFile* f = DataFileOpened(file, &st);
  if (!f) return st;
  if (!f->store) return Broken("open file without a store");
  if (f->buf.size() != 2 * size_t(f->store->record_len()))
    return Broken("record buffer of " + std::to_string(f->buf.size()) + " bytes for records of " +
                  std::to_string(f->store->record_len()));
  if (f->store->has_index() && (f->current_key < 1 || f->current_key > f->store->key_count()))
    return Broken("current key " + std::to_string(f->current_key) + " beyond the store's keys");
  const FileStore* files = f->store->files();
  if (!files) return kOk;
  // A negative current record means there is none and passes.
  if (f->cur_rec >= 0 && uint64_t(f->cur_rec) >= files->slots())
    return Broken("current record " + std::to_string(f->cur_rec) + " beyond the file");
  return StoreValidate(*files);
}

}  // namespace orv
