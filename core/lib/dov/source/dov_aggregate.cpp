// cDovAggregate: the builder of Dov aggregates.
#include "dov_aggregate.h"

#include "dov_container.h"

#include <stdexcept>

namespace Ivra {

// Fills a reference-counted container entry by entry and hands out values that share it. The
// builder holds one count from construction to destruction and to_value adds one per value, so a
// value can outlive its builder. list_of skips the builder and makes the whole list at once.
cDovAggregate::cDovAggregate() : cDovAggregate(cDovValue::OBJECT) {}

cDovAggregate::cDovAggregate(cDovValue::VType kind) : _kind(kind) {
    // Checked before the container is allocated, so a rejected kind leaks nothing.
    if (kind != cDovValue::LIST && kind != cDovValue::OBJECT && kind != cDovValue::TOKEN_LIST)
        throw std::invalid_argument("cDovAggregate kind must be LIST, OBJECT or TOKEN_LIST");
    _container = new detail::DovContainer();
}

cDovAggregate::~cDovAggregate() { _container->release(); }

void cDovAggregate::insert(const cDovValue::tEntry& entry) { _container->append(entry.first, entry.second); }

void cDovAggregate::insert(cDovValue::tEntry&& entry) {
    _container->append(std::move(entry.first), std::move(entry.second));
}

void cDovAggregate::insert(cDovValue key, cDovValue value) { _container->append(std::move(key), std::move(value)); }

void cDovAggregate::append(cDovValue value) {
    // The key counts entries, not earlier keys: after a single insert under key 7, append uses key
    // 1.
    _container->append(cDovValue(static_cast<long long>(_container->size())), std::move(value));
}

std::size_t cDovAggregate::size() const { return _container->size(); }

cDovValue cDovAggregate::list_of(std::span<const cDovValue> elements, cDovValue::VType kind) {
    if (kind != cDovValue::LIST && kind != cDovValue::TOKEN_LIST)
        throw std::invalid_argument("cDovAggregate::list_of kind must be LIST or TOKEN_LIST");
    // make_list returns a container already counted once, and the value takes that count, so there
    // is no add_ref as in to_value.
    return cDovValue(kind, detail::DovContainer::make_list(elements), false);
}

cDovValue cDovAggregate::to_value(detail::tDovSource source) const {
    _container->add_ref();
    cDovValue value(_kind, _container, false);
    value._set_source(source);
    return value;
}

} // namespace Ivra
