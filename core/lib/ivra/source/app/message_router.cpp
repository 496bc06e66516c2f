// Message delivery: immediate sends, delayed posts, subscription bookkeeping.
#include "app/message_router.h"

#include <algorithm>

#include "util/strings.h"

namespace Ivra {

namespace {

// Keeps one mailbox per message id plus a catch-all mailbox, and runs subscriber callbacks on the
// caller's thread. A send walks the id's mailbox and then the catch-all at once; a post queues a
// copy in both, and the queues move only when update is called. Names are hashed to ids first, so
// both forms reach the same mailbox.
void remove_owner(std::vector<std::shared_ptr<cMessageRouter::Subscription>>& list, void* owner) {
    std::erase_if(list, [owner](const auto& s) { return s->owner == owner; });
}

// Keeps the low 16 bits of the count: 70000 comes back as 4464.
short to_count(std::size_t n) { return static_cast<short>(static_cast<unsigned short>(n)); }

}  // namespace

cMessageRouter::Mailbox& cMessageRouter::mailbox_of(std::uint64_t id) {
    // Mailboxes are created on first use and stay in the map, so a reference to one holds while
    // callbacks add others.
    auto& slot = _mailboxes[id];
    if (!slot) slot = std::make_unique<Mailbox>();
    return *slot;
}

const cMessageRouter::Mailbox* cMessageRouter::find_mailbox(std::uint64_t id) const {
    auto it = _mailboxes.find(id);
    return it == _mailboxes.end() ? nullptr : it->second.get();
}

bool cMessageRouter::subscribe(void* owner, const Callback& callback, std::uint64_t id) {
    mailbox_of(id).subscribers.push_back(std::make_shared<Subscription>(Subscription{owner, callback}));
    return true;
}

void cMessageRouter::subscribe(void* owner, const Callback& callback, const std::string& name) {
    subscribe(owner, callback, hash64(name));
}

bool cMessageRouter::subscribe_all(void* owner, const Callback& callback) {
    _catch_all.subscribers.push_back(std::make_shared<Subscription>(Subscription{owner, callback}));
    return true;
}

// Only subscriptions go; the mailboxes and their queued messages remain.
void cMessageRouter::unsubscribe(void* owner) {
    for (auto& entry : _mailboxes) remove_owner(entry.second->subscribers, owner);
    remove_owner(_catch_all.subscribers, owner);
}

void cMessageRouter::unsubscribe(void* owner, std::uint64_t id) {
    auto it = _mailboxes.find(id);
    if (it != _mailboxes.end()) remove_owner(it->second->subscribers, owner);
}

void cMessageRouter::unsubscribe(void* owner, const std::string& name) { unsubscribe(owner, hash64(name)); }

// Walks by index and re-reads the length each step; the running subscription is held by its own
// shared pointer, so a callback that changes the list never pulls the ground from under itself.
void cMessageRouter::deliver(const Mailbox& box, const cMessage& message, const void* target) {
    for (std::size_t i = 0; i < box.subscribers.size(); ++i) {
        std::shared_ptr<Subscription> sub = box.subscribers[i];
        // A null target means everyone; otherwise only subscriptions whose owner is that address
        // are called.
        if (target == nullptr || sub->owner == target) sub->callback(message);
    }
}

short cMessageRouter::send(const cMessage& message, const void* target) {
    std::size_t count = 0;
    auto it = _mailboxes.find(message.get_id());
    if (it != _mailboxes.end()) {
        Mailbox& box = *it->second;
        deliver(box, message, target);
        // Read after delivery, so it reflects subscriptions changed by callbacks. It is the list
        // length, whatever the target.
        count = box.subscribers.size();
    }
    deliver(_catch_all, message, target);
    return to_count(count + _catch_all.subscribers.size());
}

short cMessageRouter::post(float delay, const cMessage& message, void* target) {
    Mailbox& box = mailbox_of(message.get_id());
    box.pending.emplace_back(std::make_unique<cMessage>(message), std::make_pair(delay, target));
    // Each mailbox owns its copy and counts down its own delay, so the two deliveries are
    // independent.
    _catch_all.pending.emplace_back(std::make_unique<cMessage>(message), std::make_pair(delay, target));
    return to_count(box.subscribers.size() + _catch_all.subscribers.size());
}

void cMessageRouter::deliver_due(Mailbox& box, float elapsed) {
    std::size_t i = 0;
    while (i < box.pending.size()) {
        auto& timing = std::get<1>(box.pending[i]);
        // With a delay of 1.0 and steps of 0.4, about 0.6 and then 0.2 remain, and the third
        // update delivers. A delay equal to the step is already due.
        if (timing.first > elapsed) {
            timing.first -= elapsed;
            ++i;
            continue;
        }
        // The message object stays put even if a callback posts more and the list grows.
        const cMessage* message = std::get<0>(box.pending[i]).get();
        deliver(box, *message, timing.second);
        // Erased only after delivery, because the callbacks read the message it owns. The index
        // stays, as the next entry moves into this slot.
        box.pending.erase(box.pending.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void cMessageRouter::update(float elapsed) {
    deliver_due(_catch_all, elapsed);
    for (auto& entry : _mailboxes) deliver_due(*entry.second, elapsed);
}

}  // namespace Ivra
