// cUICallbackMap: one event's callbacks of a widget, by id. Ids count per map: 0 when the map
// is empty at that moment, else the counter plus 1. Nothing removes a callback.
#pragma once

#include <functional>
#include <map>
#include <utility>

namespace Ivra {

template <class Signature>
class cUICallbackMap {
public:
    int add(std::function<Signature> callback) {
        _counter = _callbacks.empty() ? 0 : _counter + 1;
        _callbacks.emplace(_counter, std::move(callback));
        return _counter;
    }
    // In ascending id order; an exception ends the run and reaches the caller. A callback
    // added meanwhile runs too (map nodes stay where they are).
    template <class... A>
    void run(const A&... arguments) const {
        for (auto it = _callbacks.begin(); it != _callbacks.end(); ++it) it->second(arguments...);
    }
    // Each callback handed to visit, in ascending id order.
    template <class F>
    void for_each(F visit) const {
        for (auto it = _callbacks.begin(); it != _callbacks.end(); ++it) visit(it->second);
    }
    bool empty() const { return _callbacks.empty(); }
    std::size_t size() const { return _callbacks.size(); }

private:
    std::map<int, std::function<Signature>> _callbacks;
    int _counter = 0;
};

}  // namespace Ivra
