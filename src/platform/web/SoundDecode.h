#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/SoundFile.h"

namespace platform::sound {

using Info = soundfile::Format;  // channels, frequency, frames per channel

// The browser build's sound files: Ogg Vorbis (stb_vorbis) and 16-bit PCM WAV, told apart by
// their first bytes. ReadInfo reads the header only (format and length), Decode the whole sound
// as interleaved 16-bit samples. Both return false with `error` naming the file and the reason.
bool ReadInfo(const std::string& path, Info& info, std::string& error);
bool Decode(const std::string& path, Info& info, std::vector<int16_t>& pcm, std::string& error);

}  // namespace platform::sound
