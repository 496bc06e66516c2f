// cUIWalk: the per-thread stack of walk buffers.
#include "ui/widget/ui_walk.h"

#include <deque>

namespace Ivra {

namespace {

// A deque keeps the buffers of outer walks in place when a deeper level is added.
struct cWalkStack {
    std::deque<cUIWalk::tList> buffers;
    std::size_t depth = 0;

    cUIWalk::tList& push() {
        if (depth == buffers.size()) buffers.emplace_back();
        return buffers[depth++];
    }
};
thread_local cWalkStack walk_stack;

}  // namespace

cUIWalk::cUIWalk(const iUI::tChildren& children) : _list(walk_stack.push()) {
    for (const auto& entry : children) _list.push_back(entry.second);
}

cUIWalk::cUIWalk(const tList& widgets) : _list(walk_stack.push()) { _list.assign(widgets.begin(), widgets.end()); }

cUIWalk::~cUIWalk() {
    _list.clear();
    --walk_stack.depth;
}

}  // namespace Ivra
