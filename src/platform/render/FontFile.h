#pragma once
#include <string>

namespace platform {

// The fonts the window draws text with (assets/fonts), in the order it tries them.
class FontFile {
public:
    static const char* const kFiles[2];
    // Whether the file is a TrueType font (or collection) whose first face the text drawer can
    // open; *why says what is wrong otherwise.
    static bool Readable(const std::string& path, std::string* why);
};

}  // namespace platform
