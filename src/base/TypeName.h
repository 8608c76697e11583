#pragma once
#include <string>
#include <typeinfo>

namespace game {

// Readable type name without namespaces ("GameManager", "int"); used in log and error texts.
std::string TypeName(const std::type_info& t, bool stripNamespaces = true);

template <class T>
std::string TypeName() {
    return TypeName(typeid(T));
}

}  // namespace game
