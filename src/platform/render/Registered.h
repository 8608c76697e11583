#pragma once
#include <algorithm>
#include <vector>

namespace platform {

// Keeps a list of every live instance of T, so the renderer finds its components without a walk
// over the whole scene each frame. Entries leave in the destructor, so the list never dangles.
// The list holds the base: while this base is built or torn down the object is not yet (or no
// longer) a T, so it becomes one only when All() is asked, with every instance whole.
template <class T>
class Registered {
public:
    static std::vector<T*> All() {
        std::vector<T*> out;
        out.reserve(List().size());
        for (Registered* r : List()) out.push_back(static_cast<T*>(r));
        return out;
    }

protected:
    Registered() { List().push_back(this); }
    ~Registered() {
        auto& l = List();
        l.erase(std::remove(l.begin(), l.end(), this), l.end());
    }
    Registered(const Registered&) = delete;
    Registered& operator=(const Registered&) = delete;

private:
    static std::vector<Registered*>& List() {
        static std::vector<Registered*> list;
        return list;
    }
};

}  // namespace platform
