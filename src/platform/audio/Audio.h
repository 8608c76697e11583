#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/NullAudioBackend.h"

namespace platform {

// The process-wide sound output and clip loader. The output is the null backend (silent, keeps
// a record) until OpenDevice finds a real device; headless runs and tests never open one.
class Audio {
public:
    static std::shared_ptr<AudioBackend> Output();
    // Tries the OpenAL device. Without one it logs a single line and the null output stays.
    static bool OpenDevice();
    // Drops any device and starts a fresh null output (empty record, no voices). Voices made
    // before keep the output they were made on.
    static void UseNullOutput();
    // The current output when it is the null backend, else nullptr.
    static NullAudioBackend* NullOutput();
    // Once a frame, with the real frame time.
    static void Update(float realDt);

    // A clip by resource path ("Audio/<name>"), from the assets folder: the path as given, then
    // with .ogg, then with .wav. Decoded once and cached; nullptr (logged once) when missing,
    // unreadable or not a path inside the assets folder.
    static std::shared_ptr<AudioClip> LoadClip(std::string_view resourcePath);
    // Decodes the clips' sound on a background thread, so that their first play finds it ready
    // (a window does this at start-up; the silent output needs no sound and is never given any).
    // Without threads (the browser) they decode a few a frame between frames, shortest first.
    static void DecodeInBackground(std::vector<std::shared_ptr<AudioClip>> clips);
    static void ClearClipCache();
};

}  // namespace platform
