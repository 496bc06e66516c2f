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
    // In ascending id order, the callbacks present when the run began (ids only grow, so
    // those up to the last one); an exception ends the run and reaches the caller.
    template <class... A>
    void run(const A&... arguments) const {
        for_each([&](const std::function<Signature>& callback) { callback(arguments...); });
    }
    // Each callback present now handed to visit, in ascending id order; the map may grow meanwhile
    // (map nodes stay where they are).
    template <class F>
    void for_each(F visit) const {
        if (_callbacks.empty())
            return;
        const int last = _counter;
        for (auto it = _callbacks.begin(); it != _callbacks.end() && it->first <= last; ++it) visit(it->second);
    }
    bool empty() const { return _callbacks.empty(); }
    std::size_t size() const { return _callbacks.size(); }

private:
    std::map<int, std::function<Signature>> _callbacks;
    int _counter = 0;
};

}  // namespace Ivra
