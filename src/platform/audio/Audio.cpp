#include "platform/audio/Audio.h"

#include <filesystem>
#include <map>

#include "platform/audio/OpenALAudioBackend.h"
#include "platform/io/Paths.h"
#include "platform/log/Log.h"

namespace platform {

namespace {

struct AudioState {
    std::shared_ptr<AudioBackend> output = std::make_shared<NullAudioBackend>();
    std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips;  // nullptr = known missing
};

AudioState& State() {
    static AudioState state;
    return state;
}

}  // namespace

std::shared_ptr<AudioBackend> Audio::Output() { return State().output; }

bool Audio::OpenDevice() {
    if (dynamic_cast<OpenALAudioBackend*>(State().output.get())) return true;  // already open
    std::string why;
    auto device = OpenALAudioBackend::Open(&why);
    if (!device) {
        Log::Warning("audio: " + why + ", running without sound");
        return false;
    }
    Log::Info("audio: playing on " + device->DeviceName());
    State().output = std::move(device);
    return true;
}

void Audio::UseNullOutput() { State().output = std::make_shared<NullAudioBackend>(); }

NullAudioBackend* Audio::NullOutput() { return dynamic_cast<NullAudioBackend*>(State().output.get()); }

void Audio::Update(float realDt) { State().output->Update(realDt); }

std::shared_ptr<AudioClip> Audio::LoadClip(std::string_view resourcePath) {
    return LoadClip(resourcePath, Paths::AssetsPath());
}

std::shared_ptr<AudioClip> Audio::LoadClip(std::string_view resourcePath, const std::string& assetsRoot) {
    std::string key = assetsRoot + "/" + std::string(resourcePath);
    auto& clips = State().clips;
    if (auto it = clips.find(key); it != clips.end()) return it->second;

    std::shared_ptr<AudioClip> clip;
    std::string error = "audio clip " + std::string(resourcePath) + ": not found under " + assetsRoot;
    for (const char* ext : {"", ".ogg", ".wav"}) {
        std::string file = key + ext;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(std::filesystem::path(file), ec)) continue;
        clip = AudioClip::LoadFile(file, &error);
        break;
    }
    if (!clip) Log::Warning(error);
    clips.emplace(std::move(key), clip);
    return clip;
}

void Audio::ClearClipCache() { State().clips.clear(); }

}  // namespace platform
