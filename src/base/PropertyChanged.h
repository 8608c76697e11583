#pragma once
#include <string>

#include "base/Signal.h"

namespace game {

// Property-change notification: handlers receive the sender and the property's name.
template <class Sender>
using PropertyChangedEvent = Signal<Sender*, const std::string&>;

}  // namespace game
