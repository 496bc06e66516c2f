// cUIWalk: the copy of a widget list that a walk goes over, so that a callback that changes the
// tree neither breaks the walk nor frees a widget being visited. The copies reuse buffers of a
// per-thread stack, one per nesting level, so a warm walk allocates nothing.
#pragma once

#include <memory>
#include <vector>

#include "ui/widget/ui_widget.h"

namespace Ivra {

class cUIWalk {
public:
    using tList = std::vector<std::shared_ptr<iUI>>;

    explicit cUIWalk(const iUI::tChildren& children);
    explicit cUIWalk(const tList& widgets);
    ~cUIWalk();
    cUIWalk(const cUIWalk&) = delete;
    cUIWalk& operator=(const cUIWalk&) = delete;

    tList::const_iterator begin() const { return _list.begin(); }
    tList::const_iterator end() const { return _list.end(); }
    std::size_t size() const { return _list.size(); }

private:
    tList& _list;
};

}  // namespace Ivra
