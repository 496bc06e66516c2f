// The spare first blocks of parse pools: one list shared by all threads under a lock
// (a per-thread list would need a destructor, which a library that is unloaded and
// loaded again cannot have).
#include "language/reading/quen_parse_buffer.h"

#include <mutex>
#include <vector>

namespace Ivra {

namespace {

// Parses nest (a literal's elements, a call's arguments) only a few levels deep at once.
constexpr size_t kept_spares = 16;

struct tSpares {
  std::mutex lock;
  std::vector<std::unique_ptr<std::byte[]>> blocks;
};

tSpares& spares() {
  static tSpares all;
  return all;
}

}  // namespace

cQuenParseBuffer::cQuenParseBuffer() {
  {
    tSpares& all = spares();
    const std::lock_guard<std::mutex> held(all.lock);
    if (!all.blocks.empty()) {
      _block = std::move(all.blocks.back());
      all.blocks.pop_back();
    }
  }
  if (!_block) _block = std::make_unique_for_overwrite<std::byte[]>(block_size);
}

cQuenParseBuffer::~cQuenParseBuffer() {
  tSpares& all = spares();
  const std::lock_guard<std::mutex> held(all.lock);
  if (all.blocks.size() < kept_spares) all.blocks.push_back(std::move(_block));
}

}  // namespace Ivra
