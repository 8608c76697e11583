#include "platform/audio/Audio.h"

#include <map>

#include "platform/audio/OpenALAudioBackend.h"
#include "platform/io/Paths.h"
#include "platform/log/Log.h"
#include "platform/net/WorkerThread.h"
#include "platform/scene/Resources.h"

namespace platform {

namespace {

struct AudioState {
    std::shared_ptr<AudioBackend> output = std::make_shared<NullAudioBackend>();
    std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips;  // nullptr = known missing
    std::vector<WorkerThread> decoders;  // joined (asked to stop between clips) at exit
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
    std::string path(resourcePath);
    std::string key = Paths::AssetsPath() + "/" + path;
    auto& clips = State().clips;
    if (auto it = clips.find(key); it != clips.end()) return it->second;

    std::shared_ptr<AudioClip> clip;
    std::string error = "audio clip " + path + ": not found under " + Paths::AssetsPath();
    // The same path rules as every other resource: relative, never climbing out of the folder.
    if (auto file = Resources::ResolvePath(path, {".ogg", ".wav"})) clip = AudioClip::LoadFile(*file, &error);
    if (!clip) Log::Warning(error);
    clips.emplace(std::move(key), clip);
    return clip;
}

void Audio::DecodeInBackground(std::vector<std::shared_ptr<AudioClip>> clips) {
    State().decoders.emplace_back("audio-decode", [clips = std::move(clips)](StopToken stop) {
        for (const auto& clip : clips) {
            if (stop.stop_requested()) return;
            if (clip) clip->pcm();
        }
    });
}

void Audio::ClearClipCache() { State().clips.clear(); }

}  // namespace platform
