// cFXPool: a fixed array of effect records with the moving cursor that finds free slots.
#pragma once

#include <memory>
#include <type_traits>

#include "fx/fx_ortho.h"

namespace Ivra {

template <class T>
class cFXPool {
public:
    // Resets the live effects (not emitters, which have no reset), then makes n inactive slots.
    void rebuild(int n) {
        if constexpr (std::is_base_of_v<cFXOrtho, T>)
            for (int i = 0; i < _capacity; ++i)
                if (_slots[i].is_active()) _slots[i].reset();
        _slots.reset();
        _capacity = n > 0 ? n : 0;
        if (_capacity > 0) _slots = std::make_unique<T[]>(_capacity);
        _cursor = 0;
    }
    // Frees the slots without resets.
    void clear() {
        _slots.reset();
        _capacity = 0;
        _cursor = 0;
    }

    // The first inactive slot at or after the cursor, wrapping; null when every slot is live.
    T* take() {
        for (int step = 0; step < _capacity; ++step) {
            const int slot = (_cursor + step) % _capacity;
            if (!_slots[slot].is_active()) {
                _cursor = (slot + 1) % _capacity;
                return &_slots[slot];
            }
        }
        return nullptr;
    }

    int capacity() const { return _capacity; }
    int cursor() const { return _cursor; }
    T& operator[](int index) { return _slots[index]; }
    const T& operator[](int index) const { return _slots[index]; }
    int count_active() const {
        int count = 0;
        for (int i = 0; i < _capacity; ++i) count += _slots[i].is_active() ? 1 : 0;
        return count;
    }

private:
    std::unique_ptr<T[]> _slots;
    int _capacity = 0;
    int _cursor = 0;
};

}  // namespace Ivra
