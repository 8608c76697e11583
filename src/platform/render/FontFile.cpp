#include "platform/render/FontFile.h"

#include <stb/stb_truetype.h>

#include "platform/io/File.h"

namespace platform {

const char* const FontFile::kFiles[2] = {"fonts/DejaVuSans.ttf", "fonts/wqy-microhei.ttc"};

bool FontFile::Readable(const std::string& path, std::string* why) {
    std::string error;
    auto bytes = File::ReadAllText(path, &error);
    if (!bytes) {
        if (why) *why = "cannot be read (" + error + ")";
        return false;
    }
    const auto* data = reinterpret_cast<const unsigned char*>(bytes->data());
    // The header is read before anything else: a short or empty file is not a font.
    const int offset = bytes->size() < 12 ? -1 : stbtt_GetFontOffsetForIndex(data, 0);
    stbtt_fontinfo info{};
    if (offset < 0 || static_cast<size_t>(offset) >= bytes->size() || !stbtt_InitFont(&info, data, offset)) {
        if (why) *why = "not a TrueType font";
        return false;
    }
    return true;
}

}  // namespace platform
