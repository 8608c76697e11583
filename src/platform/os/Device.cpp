/*
 * Reports device facts from three sources: a small file in the persistent data folder, values set
 * while the program runs, and the system's network state. One mutex guards both the id file and
 * the advertising id. The offline switch is atomic instead, so reachability checks take no lock.
 */
#include "platform/os/Device.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <ifaddrs.h>
#include <net/if.h>
#endif

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>

#include "platform/io/Directory.h"
#include "platform/io/Paths.h"

namespace platform {

namespace {

std::mutex gMutex;
std::string gAdvertisingId;
std::atomic<bool> gForcedOffline{false};

bool IsHexId(const std::string& s) {
    if (s.size() != 32) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace

std::string Device::UniqueIdentifier() {
    // Held across the read and the write, so two threads asking first cannot each create a
    // different id.
    std::lock_guard lock(gMutex);
    const std::string file = Paths::PersistentDataPath() + "/device_id";
    std::string id;
    if (std::ifstream in(file); in) in >> id;
    // A missing, cut short or uppercase id fails the check and is replaced by a new one.
    if (IsHexId(id)) return id;
    std::random_device rd;
    static const char* hex = "0123456789abcdef";
    id.clear();
    // The mask keeps four bits, an index from 0 to 15: 0x2B & 15 is 11, which gives 'b'.
    for (int i = 0; i < 32; ++i) id.push_back(hex[rd() & 15]);
    Directory::Create(Paths::PersistentDataPath());
    std::ofstream(file, std::ios::trunc) << id << '\n';
    return id;
}

std::string Device::ApplicationVersion() { return "1.0.0"; }

bool Device::RequestAdvertisingIdentifier(const std::function<void(const AdvertisingAnswer&)>& callback) {
    AdvertisingAnswer a;
    {
        // Released before the callback runs, so the callback may set the identifier without
        // deadlocking.
        std::lock_guard lock(gMutex);
        a.advertisingId = gAdvertisingId;
    }
    a.trackingEnabled = !a.advertisingId.empty();
    if (a.advertisingId.empty()) a.error = "no advertising identifier on this platform";
    if (callback) callback(a);
    return true;
}

void Device::SetAdvertisingIdentifier(std::string id) {
    std::lock_guard lock(gMutex);
    gAdvertisingId = std::move(id);
}

bool Device::InternetReachable() {
    if (gForcedOffline) return false;
#ifdef __EMSCRIPTEN__
    // The browser knows whether it has a network; under node there is the host's.
    // A string, not EM_ASM: the formatter and the preprocessor both split "===" inside EM_ASM.
    return emscripten_run_script_int(
               "(typeof navigator === 'undefined' || navigator.onLine !== false) ? 1 : 0") != 0;
#else
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (ifaddrs* a = list; a && !up; a = a->ifa_next) {
        const unsigned flags = a->ifa_flags;
        // Loopback is excluded because it can be up with no network at all.
        up = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
    return up;
#endif
}

void Device::SetForcedOffline(bool offline) { gForcedOffline = offline; }

}  // namespace platform
