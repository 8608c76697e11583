/*
 * Passes start-up work on to the DeploymentSettings singleton and then creates the service
 * managers, in the order load, apply, create.
 */
#include "content/ServicesStartup.h"

#include "crosspromo/CrossDownManager.h"
#include "platform/scene/GameObject.h"
#include "services/DeepLink.h"
#include "services/DeploymentSettings.h"
#include "services/LogServerManager.h"
#include "services/MaxAdManager.h"

namespace game {

// The result of Load goes back unchanged, so the caller decides what a failure means.
bool ServicesStartup::LoadSettings() { return DeploymentSettings::Instance().Load(); }

void ServicesStartup::ApplySettings() { DeploymentSettings::Instance().ApplyToPlatform(); }

// Each manager gets its own object, named after its component.
void ServicesStartup::CreateManagers(platform::Scene& start) {
    platform::GameObject::CreateIn(start, "LogServerManager")->AddComponent<LogServerManager>();
    platform::GameObject::CreateIn(start, "CrossDownManager")->AddComponent<CrossDownManager>();
    platform::GameObject::CreateIn(start, "DeepLink")->AddComponent<DeepLink>();
    platform::GameObject::CreateIn(start, "MaxAdManager")->AddComponent<MaxAdManager>();
}

}  // namespace game
