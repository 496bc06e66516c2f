// The spare blocks of reads: taking, keeping and freeing them under one lock.
#include "dov_spare_blocks.h"

#include "dov_value.h"

#include <new>

namespace Ivra::detail {

void* _cDovSpareBlocks::take(std::size_t& bytes) {
    {
        const std::lock_guard<std::mutex> held(_lock);
        std::size_t best = _count;
        for (std::size_t i = 0; i < _count; ++i)
            if (_kept[i].bytes >= bytes && (best == _count || _kept[i].bytes < _kept[best].bytes))
                best = i;
        if (best < _count) {
            const tBlock block = _kept[best];
            _kept[best] = _kept[--_count];
            _bytes -= block.bytes;
            bytes = block.bytes;
            return block.at;
        }
    }
    return ::operator new(bytes);
}

void _cDovSpareBlocks::give(void* block, std::size_t bytes) noexcept {
    if (!block)
        return;
    {
        const std::lock_guard<std::mutex> held(_lock);
        if (_count < _max_count && _bytes + bytes <= _max_bytes) {
            _kept[_count++] = {block, bytes};
            _bytes += bytes;
            return;
        }
    }
    ::operator delete(block);
}

void _cDovSpareBlocks::release() noexcept {
    const std::lock_guard<std::mutex> held(_lock);
    for (std::size_t i = 0; i < _count; ++i)
        ::operator delete(_kept[i].at);
    _count = 0;
    _bytes = 0;
}

void _cDovSpareBlocks::close() noexcept {
    release();
    const std::lock_guard<std::mutex> held(_lock);
    _max_count = 0;
}

namespace {

// Constant-initialized and trivially destroyed, so they serve reads at any point of start
// and exit; the blocks go back at exit through a static of its own. Plain statics, not
// thread_locals: a thread_local with a destructor in a library that plug-ins link and
// unload breaks the next load of the plug-in.
constinit _cDovSpareBlocks spare_stacks(1, sizeof(cDovValue::tEntry) << 18);
constinit _cDovSpareBlocks spare_blocks(32, std::size_t{8} << 20);
struct tCloser {
    ~tCloser() {
        spare_stacks.close();
        spare_blocks.close();
    }
} closer;

} // namespace

_cDovSpareBlocks& dov_spare_stacks() { return spare_stacks; }
_cDovSpareBlocks& dov_spare_blocks() { return spare_blocks; }

} // namespace Ivra::detail
