#include "platform/os/Device.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>

#include "platform/io/Paths.h"

namespace platform {

namespace {

std::mutex gMutex;
std::string gAdvertisingId;

bool IsHexId(const std::string& s) {
    if (s.size() != 32) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace

std::string Device::UniqueIdentifier() {
    std::lock_guard lock(gMutex);
    const std::string file = Paths::PersistentDataPath() + "/device_id";
    std::string id;
    if (std::ifstream in(file); in) in >> id;
    if (IsHexId(id)) return id;
    std::random_device rd;
    static const char* hex = "0123456789abcdef";
    id.clear();
    for (int i = 0; i < 32; ++i) id.push_back(hex[rd() & 15]);
    std::error_code ec;
    std::filesystem::create_directories(Paths::PersistentDataPath(), ec);
    std::ofstream(file, std::ios::trunc) << id << '\n';
    return id;
}

std::string Device::ApplicationVersion() { return "1.0.0"; }

bool Device::RequestAdvertisingIdentifier(const std::function<void(const AdvertisingAnswer&)>& callback) {
    AdvertisingAnswer a;
    {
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

}  // namespace platform
