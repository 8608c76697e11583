#pragma once

#include <functional>
#include <string>

namespace platform {

// Desktop stand-in for the native deep-link plugin. Start(objectName) registers the receiver;
// a link given before (from the command line) or after is delivered once, on the main thread,
// to the receiver registered for that object name.
class DeepLinkPlugin {
public:
    using Receiver = std::function<void(const std::string& uri)>;

    // The launch link, e.g. from --deeplink; empty means none.
    static void SetLaunchUri(std::string uri);
    // Who answers to an object name (the game registers its receiver object here).
    static void RegisterReceiver(const std::string& objectName, Receiver receiver);
    static void UnregisterReceiver(const std::string& objectName);
    // The plugin's "start": posts the pending link, if any, to the named receiver.
    static void start(const std::string& objectName);
    // Where deliveries are posted (the engine's main-thread queue); run at once when unset.
    static void SetPoster(std::function<void(std::function<void()>)> poster);
    static void Reset();
};

}  // namespace platform
