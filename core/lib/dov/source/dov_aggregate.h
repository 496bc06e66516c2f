// cDovAggregate: builds Dov lists, objects and token lists entry by entry.
#pragma once

#include "dov_value.h"

#include <span>

namespace Ivra {

class cDovAggregate {
public:
    // An OBJECT builder.
    cDovAggregate();
    // kind is LIST, OBJECT or TOKEN_LIST; anything else throws std::invalid_argument.
    explicit cDovAggregate(cDovValue::VType kind);
    ~cDovAggregate();
    cDovAggregate(const cDovAggregate&) = delete;
    cDovAggregate& operator=(const cDovAggregate&) = delete;

    // Appends in file order and into the key index; duplicate keys are kept.
    void insert(const cDovValue::tEntry& entry);
    void insert(cDovValue::tEntry&& entry);
    void insert(cDovValue key, cDovValue value);
    // Appends under the INTEGER key that is the current size (list positions).
    void append(cDovValue value);
    std::size_t size() const;
    cDovValue::VType kind() const { return _kind; }

    // A LIST or TOKEN_LIST of copies of `elements` (under the keys 0, 1, ...), made in
    // one block: the form for a run of values that is not added to later.
    static cDovValue list_of(std::span<const cDovValue> elements, cDovValue::VType kind = cDovValue::LIST);

    // A value of the builder's kind sharing its container: later inserts show in it.
    cDovValue to_value(detail::tDovSource source = nullptr) const;

private:
    cDovValue::VType _kind;
    detail::DovContainer* _container; // one count of it
};

} // namespace Ivra
