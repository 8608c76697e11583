#include "platform/audio/Audio.h"

#include <algorithm>
#include <chrono>
#include <map>

#include "platform/audio/OpenALAudioBackend.h"
#include "platform/io/AssetPacks.h"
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
    if (!clip) {
        // A clip still on its way in an asset pack is not missing: the next load finds it.
        for (const char* ext : {".ogg", ".wav"}) {
            const std::string pack = AssetPacks::PackOf(path + ext);
            if (!pack.empty() && !AssetPacks::Ready(pack)) return nullptr;
        }
        Log::Warning(error);
    }
    clips.emplace(std::move(key), clip);
    return clip;
}

#ifdef __EMSCRIPTEN__

namespace {

// Without threads a "background" decode runs between frames on the main thread: all at once it
// held the first frame for every clip together. Here the clips decode a few a frame, shortest
// first, so a short shot sound is ready soonest; a clip played before its turn decodes when it
// is played (AudioClip::pcm), as it would have anyway.
constexpr auto kDecodeBudget = std::chrono::milliseconds(4);  // a frame's share, at least a clip

struct SpreadDecode {
    std::vector<std::shared_ptr<AudioClip>> clips;  // shortest first
    size_t next = 0;
};

void DecodeSome(const std::shared_ptr<SpreadDecode>& work) {
    const auto start = std::chrono::steady_clock::now();
    while (work->next < work->clips.size()) {
        work->clips[work->next++]->pcm();
        if (std::chrono::steady_clock::now() - start >= kDecodeBudget) break;
    }
    // Queued work started from queued work waits for the next frame.
    if (work->next < work->clips.size()) StartDetached("audio-decode", [work] { DecodeSome(work); });
}

}  // namespace

void Audio::DecodeInBackground(std::vector<std::shared_ptr<AudioClip>> clips) {
    auto work = std::make_shared<SpreadDecode>();
    for (auto& clip : clips)
        if (clip && !clip->decoded()) work->clips.push_back(std::move(clip));
    std::stable_sort(work->clips.begin(), work->clips.end(),
                     [](const auto& a, const auto& b) { return a->samples() < b->samples(); });
    if (!work->clips.empty()) StartDetached("audio-decode", [work] { DecodeSome(work); });
}

#else

void Audio::DecodeInBackground(std::vector<std::shared_ptr<AudioClip>> clips) {
    State().decoders.emplace_back("audio-decode", [clips = std::move(clips)](StopToken stop) {
        for (const auto& clip : clips) {
            if (stop.stop_requested()) return;
            if (clip) clip->pcm();
        }
    });
}

#endif

void Audio::ClearClipCache() { State().clips.clear(); }

}  // namespace platform
