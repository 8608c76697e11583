#pragma once

namespace platform {
class Scene;
}

namespace game {

// Start-up of the reporting and cross-promotion services.
class ServicesStartup {
public:
    // Reads the deployment settings (assets, then the data folder). Flags are applied after this
    // with DeploymentSettings::ApplyFlag and before CreateManagers.
    static bool LoadSettings();
    // Hands the settings to the platform (save key, launch link, advertising id); before anything
    // reads or writes the save file.
    static void ApplySettings();
    // Creates the event-log client, the cross-promotion manager and the deep-link receiver in the
    // start-up scene.
    static void CreateManagers(platform::Scene& start);
};

}  // namespace game
