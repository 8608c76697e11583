#pragma once
#include <iosfwd>
#include <nlohmann/json_fwd.hpp>

namespace app {

struct Options;

// A long session in one process: `levels` levels one after another through the menu, as a
// player plays them (with --autoplay the player bot's hands; play, the battle, the result panel's button, back at the level list, the
// next level), cycling through levels 1 to 120 from --level. Every 50 levels one line of JSON
// with the memory in use goes to `samples`; the returned summary counts the outcomes and
// repeats the samples.
nlohmann::json RunSoak(const Options& options, int levels, std::ostream& samples);

// This process's resident memory (VmRSS) in KiB, and the bytes the allocator has handed out and
// not had back (under AddressSanitizer, its own count). -1 where the figure is not available.
long ResidentKiB();
long long HeapInUseBytes();

}  // namespace app
