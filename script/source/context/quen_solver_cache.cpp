// The parse cache's open-addressing table.
#include "context/quen_solver_cache.h"

#include <cstring>

#include "language/solvers/quen_expression_solver.h"

namespace Ivra {

uint64_t cQuenSolverCache::hash(std::string_view key) {
  // Eight bytes a step, each mixed by a multiply; the low bits pick the slot.
  constexpr uint64_t k = 0x9E3779B97F4A7C15ull;
  // Seeding with the length keeps apart keys that the zero padding of the tail would otherwise
  // make equal, such as "a" and "a" followed by a zero byte.
  uint64_t h = key.size() * k;
  const char* p = key.data();
  size_t left = key.size();
  for (; left >= 8; left -= 8, p += 8) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    h = (h ^ word) * k;
    h ^= h >> 29;
  }
  if (left > 0) {
    uint64_t word = 0;
    std::memcpy(&word, p, left);
    h = (h ^ word) * k;
  }
  // A multiply carries bits only upward, so the high half is folded down before and after it for
  // the low bits to depend on the whole key.
  h ^= h >> 32;
  h *= 0xD6E8FEB86659FD93ull;
  h ^= h >> 32;
  return h;
}

uint64_t cQuenSolverCache::hash(tQuenTokenSpan run) { return quen_run_hash(run); }

// The probe ends because insert leaves at least half the slots empty. The pointer returned leads
// into _entries, so a later insert or clear can invalidate it.
const std::shared_ptr<cQuenExpressionSolver>* cQuenSolverCache::find(uint64_t hash, tQuenTokenSpan key) const {
  if (_slots.empty()) return nullptr;
  const size_t mask = _slots.size() - 1;
  for (size_t i = index_of(hash);; i = (i + 1) & mask) {
    const tSlot& slot = _slots[i];
    if (slot.entry == 0) return nullptr;
    if (holds(slot, hash, key)) return &_entries[slot.entry - 1].solver;
  }
}

void cQuenSolverCache::insert(uint64_t hash, tQuenSharedTokens held, tQuenTokenSpan key,
                              std::shared_ptr<cQuenExpressionSolver> solver) {
  // Growing comes before the mask is taken, as it changes the size: with 32 runs in 64 slots, 33 *
  // 2 = 66 exceeds 64 and the table doubles to 128.
  if ((_count + 1) * 2 > _slots.size()) grow();
  const size_t mask = _slots.size() - 1;
  for (size_t i = index_of(hash);; i = (i + 1) & mask) {
    tSlot& slot = _slots[i];
    if (slot.entry != 0) {
      if (holds(slot, hash, key)) return;
      continue;
    }
    slot.hash = hash;
    slot.length = static_cast<uint32_t>(key.size());
    _entries.push_back(tEntry{std::move(held), key, std::move(solver)});
    // Read after the push, the size is one past the new entry's index: the first entry gets 1,
    // leaving 0 to mean empty.
    slot.entry = static_cast<uint32_t>(_entries.size());
    ++_count;
    return;
  }
}

void cQuenSolverCache::grow() {
  const std::vector<tSlot> old = std::move(_slots);
  _slots = std::vector<tSlot>(old.empty() ? 64 : old.size() * 2);
  const size_t mask = _slots.size() - 1;
  for (const tSlot& from : old) {
    if (from.entry == 0) continue;
    size_t i = index_of(from.hash);
    while (_slots[i].entry != 0) i = (i + 1) & mask;
    // The stored hash suffices to place a slot again, and its entry number stays valid because
    // _entries is not touched.
    _slots[i] = from;
  }
}

namespace {

size_t literal_index(uint32_t type, uint64_t word, size_t mask) {
  uint64_t h = (word ^ (uint64_t{type} << 56)) * 0x9E3779B97F4A7C15ull;
  return static_cast<size_t>(h ^ (h >> 29)) & mask;
}

}  // namespace

// `type` must not be 0, which marks an empty slot. A new literal takes its slot at once, with a
// null solver for the caller to fill. The reference lasts only until the next call that grows the
// table, or clear.
std::shared_ptr<cQuenExpressionSolver>& cQuenSolverCache::literal(uint32_t type, uint64_t word) {
  if ((_literal_count + 1) * 2 > _literals.size()) grow_literals();
  const size_t mask = _literals.size() - 1;
  for (size_t i = literal_index(type, word, mask);; i = (i + 1) & mask) {
    tLiteral& slot = _literals[i];
    if (slot.type == type && slot.word == word) return slot.solver;
    if (slot.type != 0) continue;
    slot.type = type;
    slot.word = word;
    ++_literal_count;
    return slot.solver;
  }
}

void cQuenSolverCache::grow_literals() {
  std::vector<tLiteral> old = std::move(_literals);
  _literals = std::vector<tLiteral>(old.empty() ? 64 : old.size() * 2);
  const size_t mask = _literals.size() - 1;
  for (tLiteral& from : old) {
    if (from.type == 0) continue;
    size_t i = literal_index(from.type, from.word, mask);
    while (_literals[i].type != 0) i = (i + 1) & mask;
    _literals[i] = std::move(from);
  }
}

// Slots hold indexes into _entries, so the two must be emptied together.
void cQuenSolverCache::clear() {
  _slots.clear();
  _entries.clear();
  _count = 0;
  _literals.clear();
  _literal_count = 0;
}

}  // namespace Ivra
