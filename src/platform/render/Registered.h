#pragma once
#include <algorithm>
#include <vector>

namespace platform {

// Keeps a list of every live instance of T, so the renderer finds its components without a walk
// over the whole scene each frame. Entries leave in the destructor, so the list never dangles.
template <class T>
class Registered {
public:
    static const std::vector<T*>& All() { return List(); }

protected:
    Registered() { List().push_back(static_cast<T*>(this)); }
    ~Registered() {
        auto& l = List();
        l.erase(std::remove(l.begin(), l.end(), static_cast<T*>(this)), l.end());
    }
    Registered(const Registered&) = delete;
    Registered& operator=(const Registered&) = delete;

private:
    static std::vector<T*>& List() {
        static std::vector<T*> list;
        return list;
    }
};

}  // namespace platform
