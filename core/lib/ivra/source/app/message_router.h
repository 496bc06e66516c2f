// cMessageRouter: delivers coded messages to subscribers at once or after a delay.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/message.h"

namespace Ivra {

class cMessageRouter {
public:
    using Callback = std::function<void(const cMessage&)>;

    struct Subscription {
        void* owner;
        Callback callback;
    };

    struct Mailbox {
        using Pending = std::tuple<std::unique_ptr<cMessage>, std::pair<float, void*>>;
        std::vector<Pending> pending;
        // Held by shared pointer so that a callback may (un)subscribe while it runs.
        std::vector<std::shared_ptr<Subscription>> subscribers;
    };

    bool subscribe(void* owner, const Callback& callback, std::uint64_t id);
    void subscribe(void* owner, const Callback& callback, const std::string& name);
    bool subscribe_all(void* owner, const Callback& callback);
    void unsubscribe(void* owner);
    void unsubscribe(void* owner, std::uint64_t id);
    void unsubscribe(void* owner, const std::string& name);

    short send(const cMessage& message, const void* target = nullptr);
    short post(float delay, const cMessage& message, void* target = nullptr);
    void update(float elapsed);

    // The mailbox of an id, or null when nothing ever subscribed or posted under it.
    const Mailbox* find_mailbox(std::uint64_t id) const;
    const Mailbox& get_catch_all() const { return _catch_all; }

private:
    Mailbox& mailbox_of(std::uint64_t id);
    static void deliver(const Mailbox& box, const cMessage& message, const void* target);
    static void deliver_due(Mailbox& box, float elapsed);

    std::map<std::uint64_t, std::unique_ptr<Mailbox>> _mailboxes;
    Mailbox _catch_all;
};

}  // namespace Ivra
