/*
 * Holds one pending link and a table of named receivers behind a mutex. start takes the link out,
 * so it is delivered at most once, and hands delivery to the poster or runs it directly. A link
 * set after start waits for the next start.
 */
#include "platform/sdk/DeepLinkPlugin.h"

#include <map>
#include <mutex>

namespace platform {

namespace {

struct State {
    std::mutex mutex;
    std::string pending;
    std::map<std::string, DeepLinkPlugin::Receiver> receivers;
    std::function<void(std::function<void()>)> poster;
};

State& S() {
    static State s;
    return s;
}

}  // namespace

void DeepLinkPlugin::SetLaunchUri(std::string uri) {
    std::lock_guard lock(S().mutex);
    S().pending = std::move(uri);
}

void DeepLinkPlugin::RegisterReceiver(const std::string& objectName, Receiver receiver) {
    std::lock_guard lock(S().mutex);
    S().receivers[objectName] = std::move(receiver);
}

void DeepLinkPlugin::UnregisterReceiver(const std::string& objectName) {
    std::lock_guard lock(S().mutex);
    S().receivers.erase(objectName);
}

void DeepLinkPlugin::start(const std::string& objectName) {
    std::string uri;
    std::function<void(std::function<void()>)> poster;
    {
        std::lock_guard lock(S().mutex);
        if (S().pending.empty()) return;
        uri = std::move(S().pending);
        // A moved-from string has no guaranteed content, and an empty one is what marks "no link".
        S().pending.clear();
        poster = S().poster;
    }
    // Looked up at delivery time: the receiver may be gone by then.
    auto deliver = [objectName, uri] {
        Receiver r;
        {
            std::lock_guard lock(S().mutex);
            auto it = S().receivers.find(objectName);
            // The link was already taken, so without a receiver it is dropped.
            if (it == S().receivers.end()) return;
            r = it->second;
        }
        // Called on a copy with the mutex released, since std::mutex is not recursive and a
        // receiver may call back into this class. The poster is run unlocked for the same reason.
        r(uri);
    };
    if (poster)
        poster(deliver);
    else
        deliver();
}

void DeepLinkPlugin::SetPoster(std::function<void(std::function<void()>)> poster) {
    std::lock_guard lock(S().mutex);
    S().poster = std::move(poster);
}

void DeepLinkPlugin::Reset() {
    std::lock_guard lock(S().mutex);
    S().pending.clear();
    S().receivers.clear();
    S().poster = nullptr;
}

}  // namespace platform
