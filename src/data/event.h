#pragma once

#include <QtGlobal>
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace hb::data {

// A hook the program attaches handlers to (a dataset's before/after events, a connection's
// steps). Every handler added runs, in the order they were added; one that throws stops the
// rest and the step that raised the event. Handlers are added, never assigned, so a second
// subscriber cannot silently replace the first.
template <typename... Args> class Event {
    struct Slot {
        std::function<void(Args...)> handler;
        bool removed = false;
    };
    struct Entries {
        std::vector<std::shared_ptr<Slot>> list;
    };

public:
    using Handler = std::function<void(Args...)>;

    // Removes its handler when it goes; harmless once the event itself is gone.
    class Subscription {
    public:
        Subscription() = default;
        Subscription(Subscription&& other) noexcept { *this = std::move(other); }
        Subscription& operator=(Subscription&& other) noexcept {
            if (this != &other) {
                reset();
                m_entries = std::move(other.m_entries);
                m_slot = std::move(other.m_slot);
            }
            return *this;
        }
        ~Subscription() { reset(); }

        void reset() {
            if (const auto entries = m_entries.lock())
                Event::detach(*entries, m_slot);
            m_entries.reset();
            m_slot.reset();
        }

    private:
        friend class Event;
        Subscription(const std::shared_ptr<Entries>& entries, std::shared_ptr<Slot> slot)
            : m_entries(entries), m_slot(std::move(slot)) {}
        std::weak_ptr<Entries> m_entries;
        std::shared_ptr<Slot> m_slot;
    };

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // A handler for as long as the event lives.
    void add(Handler handler) { attach(std::move(handler)); }
    // A handler for as long as the returned subscription lives.
    [[nodiscard]] Subscription subscribe(Handler handler) {
        return Subscription(m_entries, attach(std::move(handler)));
    }

    bool empty() const { return m_entries->list.empty(); }

    // Runs the handlers added before the call; one removed by an earlier handler is skipped.
    void operator()(Args... args) const {
        if (m_entries->list.empty())
            return;
        const std::vector<std::shared_ptr<Slot>> running = m_entries->list;
        for (const auto& slot : running)
            if (!slot->removed)
                slot->handler(args...);
    }

private:
    std::shared_ptr<Slot> attach(Handler handler) {
        Q_ASSERT(handler);
        auto slot = std::make_shared<Slot>();
        slot->handler = std::move(handler);
        m_entries->list.push_back(slot);
        return slot;
    }
    static void detach(Entries& entries, const std::shared_ptr<Slot>& slot) {
        if (!slot)
            return;
        slot->removed = true;
        std::erase(entries.list, slot);
    }

    std::shared_ptr<Entries> m_entries = std::make_shared<Entries>();
};

} // namespace hb::data
