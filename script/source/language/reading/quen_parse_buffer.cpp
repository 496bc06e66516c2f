// The spare first blocks of parse pools: slots shared by all threads, each taken and
// given back by one atomic exchange (a per-thread list would need a destructor, which
// a library that is unloaded and loaded again cannot have).
#include "language/reading/quen_parse_buffer.h"

#include <array>
#include <atomic>

namespace Ivra {

namespace {

// Parses nest (a literal's elements, a call's arguments) only a few levels deep at once.
constexpr size_t kept_spares = 16;

struct tSpares {
  std::array<std::atomic<std::byte*>, kept_spares> slots{};
  ~tSpares() {
    for (auto& slot : slots) delete[] slot.exchange(nullptr);
  }
};

tSpares& spares() {
  static tSpares all;
  return all;
}

}  // namespace

cQuenParseBuffer::cQuenParseBuffer() {
  // A slot seen empty is passed by; one seen full may be emptied by another thread first.
  for (auto& slot : spares().slots) {
    if (slot.load(std::memory_order_relaxed) == nullptr) continue;
    if (std::byte* block = slot.exchange(nullptr, std::memory_order_acquire)) {
      _block.reset(block);
      return;
    }
  }
  _block = std::make_unique_for_overwrite<std::byte[]>(block_size);
}

cQuenParseBuffer::~cQuenParseBuffer() {
  for (auto& slot : spares().slots) {
    std::byte* empty = nullptr;
    if (slot.load(std::memory_order_relaxed) == nullptr &&
        slot.compare_exchange_strong(empty, _block.get(), std::memory_order_release, std::memory_order_relaxed)) {
      _block.release();
      return;
    }
  }
}

}  // namespace Ivra
