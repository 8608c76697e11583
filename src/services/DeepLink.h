#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace game {

// Receives the link the game was opened with from the native plugin and reports each new link
// once to the attribution service.
class DeepLink : public platform::Component {
public:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void ReceiveURI(const std::string& uri);
};

}  // namespace game
