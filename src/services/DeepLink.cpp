#include "services/DeepLink.h"

#include <nlohmann/json.hpp>

#include "data/SaveData.h"
#include "platform/io/Json.h"
#include "platform/log/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/sdk/DeepLinkPlugin.h"
#include "services/LogServerManager.h"

namespace game {

void DeepLink::Awake() {
    // The plugin answers on the main thread, at the next frame.
    platform::DeepLinkPlugin::SetPoster(
        [](std::function<void()> fn) { platform::Engine::Instance().PostToMainThread(std::move(fn)); });
    platform::Ref<DeepLink> self(this);
    platform::DeepLinkPlugin::RegisterReceiver(gameObject()->name, [self](const std::string& uri) {
        if (auto* d = self.get()) d->ReceiveURI(uri);
    });
}

void DeepLink::Start() { platform::DeepLinkPlugin::start(gameObject()->name); }

void DeepLink::OnDestroy() { platform::DeepLinkPlugin::UnregisterReceiver(gameObject()->name); }

namespace {

// The link as the save file will hold it: bytes that are not UTF-8 are stored replaced, so a
// link is compared (and kept) in that form, or the same link would count as new at every launch.
std::string AsStored(const std::string& uri) {
    return nlohmann::json::parse(platform::Json::Compact(nlohmann::ordered_json(uri))).get<std::string>();
}

}  // namespace

void DeepLink::ReceiveURI(const std::string& received) {
    platform::Log::SetEnabled(true);
    platform::Log::Info("收到DeepLink回调" + received);
    platform::Log::SetEnabled(false);
    const std::string uri = AsStored(received);
    auto& save = SaveData::Instance();
    if (uri.empty() || uri == save.DeepLinkUri) return;
    if (auto* log = LogServerManager::Instance()) {
        if (auto token = log->TokenOf("deeplink")) log->AdjustEvent(*token, {{"link", uri}});
    }
    save.DeepLinkUri = uri;
}

}  // namespace game
