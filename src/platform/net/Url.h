#pragma once

#include <string>
#include <string_view>

namespace platform {

class Url {
public:
    // Percent-encodes everything but the unreserved characters (A-Z a-z 0-9 - . _ ~), so a value
    // can never add parameters or change the path of the address it goes into.
    static std::string Encode(std::string_view value);
};

}  // namespace platform
