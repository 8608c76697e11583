#include "services/DeepLink.h"

#include "data/SaveData.h"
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

void DeepLink::ReceiveURI(const std::string& uri) {
    platform::Log::SetEnabled(true);
    platform::Log::Info("收到DeepLink回调" + uri);
    platform::Log::SetEnabled(false);
    auto& save = SaveData::Instance();
    if (uri.empty() || uri == save.DeepLinkUri) return;
    if (auto* log = LogServerManager::Instance()) {
        if (auto token = log->TokenOf("deeplink")) log->AdjustEvent(*token, {{"link", uri}});
    }
    save.DeepLinkUri = uri;
}

}  // namespace game
