#pragma once

// Internal to src/platform/net: libcurl's process-wide set-up, done once before the first handle.
namespace platform::netdetail {
void EnsureCurlGlobal();
}
