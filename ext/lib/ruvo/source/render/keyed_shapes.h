// cKeyedShapes: the primitive registry's shapes of one set of detail counts, keyed by their
// continuous parameter (an exact double), found by hash and kept to a cap: past it, the least
// recently drawn shape is released (and with it its vertex buffer).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <utility>

namespace Ivra::Ruvo {

template <class T>
class cKeyedShapes {
public:
    static constexpr std::size_t default_cap = 64;

    explicit cKeyedShapes(std::size_t cap = default_cap) : _cap(cap ? cap : 1) {}
    // Moved only: the index points into the order list.
    cKeyedShapes(cKeyedShapes&&) noexcept = default;
    cKeyedShapes& operator=(cKeyedShapes&&) noexcept = default;
    cKeyedShapes(const cKeyedShapes&) = delete;
    cKeyedShapes& operator=(const cKeyedShapes&) = delete;

    // The shape stored under key, now the most recently drawn; null when there is none.
    T* find(double key) {
        const auto at = _index.find(bits(key));
        if (at == _index.end()) return nullptr;
        _order.splice(_order.begin(), _order, at->second);
        return at->second->first.get();
    }

    // Stores data under key (not yet stored) as the most recently drawn, releasing the least
    // recently drawn past the cap.
    T& insert(std::shared_ptr<T> data, double key) {
        if (_order.size() >= _cap) {
            _index.erase(bits(_order.back().second));
            _order.pop_back();
        }
        _order.emplace_front(std::move(data), key);
        _index.emplace(bits(key), _order.begin());
        return *_order.front().first;
    }

    std::size_t size() const { return _order.size(); }
    bool empty() const { return _order.empty(); }
    std::size_t cap() const { return _cap; }
    void clear() {
        _index.clear();
        _order.clear();
    }
    // From the most recently drawn to the least.
    auto begin() const { return _order.begin(); }
    auto end() const { return _order.end(); }

private:
    using tEntry = std::pair<std::shared_ptr<T>, double>;

    // Equal doubles, equal bits: 0 and -0 are one key, and every NaN of one pattern one key.
    static std::uint64_t bits(double key) { return std::bit_cast<std::uint64_t>(key == 0 ? 0.0 : key); }

    std::size_t _cap;
    std::list<tEntry> _order;
    std::unordered_map<std::uint64_t, typename std::list<tEntry>::iterator> _index;
};

}  // namespace Ivra::Ruvo
