#pragma once

#include <functional>
#include <string>

namespace platform {

// Device facts the services report. Desktop stand-ins: the unique identifier is a random id made
// once per data folder (never a hardware serial); the advertising identifier is whatever the
// deployment sets (none by default, as on a device with ad tracking off).
class Device {
public:
    static std::string UniqueIdentifier();
    static std::string ApplicationVersion();

    struct AdvertisingAnswer {
        std::string advertisingId;
        bool trackingEnabled = false;
        std::string error;
    };
    // Answers synchronously on desktop; the callback may run during the call.
    static bool RequestAdvertisingIdentifier(const std::function<void(const AdvertisingAnswer&)>& callback);
    static void SetAdvertisingIdentifier(std::string id);

    // Internet reachability as the operating system sees it: some network interface other than
    // loopback is up and running. SetForcedOffline(true) makes it report none (--offline).
    static bool InternetReachable();
    static void SetForcedOffline(bool offline);
};

}  // namespace platform
