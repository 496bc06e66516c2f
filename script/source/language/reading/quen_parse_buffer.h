// The first block of a parse's node pool, taken from spares that earlier parses gave
// back: a parse allocates its nodes without asking the heap for a fresh block.
#pragma once

#include <cstddef>
#include <memory>

namespace Ivra {

class cQuenParseBuffer {
 public:
  static constexpr size_t block_size = size_t{16} << 10;
  cQuenParseBuffer();
  ~cQuenParseBuffer();
  cQuenParseBuffer(const cQuenParseBuffer&) = delete;
  cQuenParseBuffer& operator=(const cQuenParseBuffer&) = delete;
  void* data() const { return _block.get(); }
  size_t size() const { return block_size; }

 private:
  std::unique_ptr<std::byte[]> _block;
};

}  // namespace Ivra
