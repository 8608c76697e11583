/*
 * Demangles a type's name for display, falling back to the raw name when that fails.
 */
#include "base/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace game {

std::string TypeName(const std::type_info& t, bool strip) {
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, so it is released with free, not delete.
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(t.name(), nullptr, nullptr, &status),
                                             std::free);
    std::string name = status == 0 && d ? d.get() : t.name();
    if (name.rfind("std::__cxx11::basic_string", 0) == 0) return "string";
    if (!strip) return name;
    // Strip leading namespaces of a plain (non-template) name.
    if (name.find('<') == std::string::npos) {
        // Cuts up to the last "::", so game::GameManager becomes GameManager.
        size_t pos = name.rfind("::");
        if (pos != std::string::npos) name = name.substr(pos + 2);
    }
    return name;
}

}  // namespace game
