// Multicast event with .NET delegate rules.
//
// - Handlers run in the order they were added; adding the same handler twice runs it twice.
// - Remove takes the last handler with a matching identity; removing an absent one does nothing.
// - A raise works on a snapshot of the list, so handlers may add or remove during a raise.
// - For a value-returning event the last handler's result is returned; std::nullopt says that
//   nobody answered. A void event's raise returns whether any handler ran.
// - An exception thrown by a handler stops the later handlers and reaches the raiser.
// - Add, remove and raise are safe from any thread.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace korva {

// Identity of a subscription: the subscribing object and a tag naming the handler.
struct HandlerId {
    const void* owner = nullptr;
    std::string tag;
    bool operator==(const HandlerId&) const = default;
};

template <class Signature>
class MulticastEvent;

template <class R, class... Args>
class MulticastEvent<R(Args...)> {
public:
    using Handler = std::function<R(Args...)>;
    using Result = std::conditional_t<std::is_void_v<R>, bool, std::optional<R>>;

    MulticastEvent() = default;
    MulticastEvent(const MulticastEvent&) = delete;
    MulticastEvent& operator=(const MulticastEvent&) = delete;

    void Add(HandlerId id, Handler fn) {
        if (!fn) return;  // adding a null delegate changes nothing
        std::lock_guard lock(mutex_);
        auto next = std::make_shared<List>(*list_);
        next->push_back(Entry{std::move(id), std::make_shared<Handler>(std::move(fn))});
        list_ = std::move(next);
    }

    // Removes the last handler added with this identity; false when none matched.
    bool Remove(const HandlerId& id) {
        std::lock_guard lock(mutex_);
        for (auto it = list_->rbegin(); it != list_->rend(); ++it) {
            if (it->id == id) {
                auto next = std::make_shared<List>(*list_);
                next->erase(next->begin() + (std::distance(it, list_->rend()) - 1));
                list_ = std::move(next);
                return true;
            }
        }
        return false;
    }

    // Removes every handler of one owner (an object going away).
    std::size_t RemoveOwner(const void* owner) {
        std::lock_guard lock(mutex_);
        auto next = std::make_shared<List>();
        for (const auto& e : *list_)
            if (e.id.owner != owner) next->push_back(e);
        std::size_t removed = list_->size() - next->size();
        list_ = std::move(next);
        return removed;
    }

    void Clear() {
        std::lock_guard lock(mutex_);
        list_ = std::make_shared<List>();
    }

    std::size_t Count() const {
        std::lock_guard lock(mutex_);
        return list_->size();
    }

    bool Empty() const { return Count() == 0; }

    Result Raise(Args... args) const {
        std::shared_ptr<const List> snapshot;
        {
            std::lock_guard lock(mutex_);
            snapshot = list_;
        }
        if constexpr (std::is_void_v<R>) {
            for (const auto& e : *snapshot) (*e.fn)(args...);
            return !snapshot->empty();
        } else {
            std::optional<R> result;
            for (const auto& e : *snapshot) result = (*e.fn)(args...);
            return result;
        }
    }

private:
    struct Entry {
        HandlerId id;
        std::shared_ptr<Handler> fn;
    };
    using List = std::vector<Entry>;

    mutable std::mutex mutex_;
    std::shared_ptr<const List> list_ = std::make_shared<List>();
};

}  // namespace korva
