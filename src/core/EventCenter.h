/*
 * Maps each event to a list of listeners that share one exact parameter list, fixed by the first
 * listener added. The list is stored behind an untyped base together with its type signature, and
 * each template compares signatures before it casts the list back. When removal or a broadcast
 * leaves a list empty, its entry goes too, so the next listener may choose other parameter types.
 * The table is static and has no lock.
 */
#pragma once
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "core/CallBack.h"
#include "core/EventTypeEnum.h"
#include "platform/log/GameError.h"

namespace game {

// The global event bus: listeners per event, called in the order they were added.
class EventCenter {
public:
    // Adding an equal listener twice stores it twice, and a broadcast then calls it twice.
    template <class... Args>
    static void AddListener(EventTypeEnum eventType, CallBack<Args...> callBack) {
        auto& table = m_EventTable();
        auto it = table.find(eventType);
        if (it != table.end() && it->second.signature != typeid(List<Args...>))
            throw platform::GameError(
                Format("尝试为事件{0}添加不同类型的委托，当前事件所对应的委托是{1}，要添加的委托类型为{2}",
                       eventType, it->second.description, CallBack<Args...>::Describe()));
        if (it == table.end()) {
            Registration r{typeid(List<Args...>), CallBack<Args...>::Describe(),
                           std::make_unique<List<Args...>>()};
            it = table.emplace(eventType, std::move(r)).first;
        }
        // The signature check above is what makes this cast valid, as ListBase itself knows
        // nothing of the parameter types.
        static_cast<List<Args...>&>(*it->second.list).items.push_back(std::move(callBack));
    }

    // Throws when the event has no entry or holds another listener type, but a listener that is
    // merely not in the list is ignored.
    template <class... Args>
    static void RemoveListener(EventTypeEnum eventType, CallBack<Args...> callBack) {
        auto& table = m_EventTable();
        auto it = table.find(eventType);
        if (it == table.end()) throw platform::GameError(Format("移除监听错误：没有事件码{0}", eventType));
        if (it->second.list->size() == 0)
            throw platform::GameError(Format("移除监听错误：事件{0}没有对应的委托", eventType));
        if (it->second.signature != typeid(List<Args...>))
            throw platform::GameError(Format(
                "移除监听错误：尝试为事件{0}移除不同类型的委托，当前委托类型为{1}，要移除的委托类型为{2}",
                eventType, it->second.description, CallBack<Args...>::Describe()));
        auto& items = static_cast<List<Args...>&>(*it->second.list).items;
        // Searches from the back, so of equal listeners the latest goes: A, B, A becomes A, B
        // after removing A.
        for (size_t i = items.size(); i-- > 0;)
            if (items[i] == callBack) {
                items.erase(items.begin() + static_cast<long>(i));
                break;
            }
        if (items.empty()) table.erase(it);
    }

    // The argument types select the list and are not converted to fit it: an int broadcast to
    // float listeners throws. Without listeners the call does nothing, whatever its arguments.
    template <class... Args>
    static void Broadcast(EventTypeEnum eventType, Args... args) {
        auto& table = m_EventTable();
        auto it = table.find(eventType);
        if (it == table.end()) return;
        using L = List<Norm<Args>...>;
        if (it->second.signature != typeid(L))
            throw platform::GameError(Format("广播事件错误：事件{0}对应委托具有不同的类型", eventType));
        // Listeners of destroyed objects go first. Listeners may add or remove listeners: call
        // the list as it was.
        auto& live = static_cast<L&>(*it->second.list).items;
        std::erase_if(live, [](const auto& cb) { return cb.expired(); });
        if (live.empty()) {
            table.erase(it);
            return;
        }
        // A listener added during the calls waits for the next broadcast, and one removed is still
        // called in this one. If its object dies meanwhile, CallBack skips it.
        auto items = live;
        for (auto& cb : items) cb(static_cast<Norm<Args>>(args)...);
    }

    static bool HasEvent(EventTypeEnum eventType);
    static size_t ListenerCount(EventTypeEnum eventType);
    static void Clear();  // tests

private:
    // A text literal broadcast reaches string listeners.
    template <class T>
    using Norm = std::conditional_t<std::is_same_v<std::decay_t<T>, const char*> ||
                                        std::is_same_v<std::decay_t<T>, char*>,
                                    std::string, std::decay_t<T>>;

    struct ListBase {
        virtual ~ListBase() = default;
        virtual size_t size() const = 0;
    };
    template <class... Args>
    struct List : ListBase {
        std::vector<CallBack<Args...>> items;
        size_t size() const override { return items.size(); }
    };
    struct Registration {
        std::type_index signature;
        std::string description;
        std::unique_ptr<ListBase> list;
    };

    static std::map<EventTypeEnum, Registration>& m_EventTable();
    static std::string Format(std::string text, EventTypeEnum e, const std::string& a = "",
                              const std::string& b = "");
};

}  // namespace game
