#pragma once

// Internal to src/platform/net: libcurl's process-wide set-up, done once before the first handle,
// and the options every transfer of ours carries.
typedef void CURL;

namespace platform::netdetail {
void EnsureCurlGlobal();
// The address, http(s) only (redirects too, at most 5), no signals, and curl's error text into
// `error` (CURL_ERROR_SIZE bytes).
void SetCommonOptions(CURL* easy, const char* url, char* error);
}  // namespace platform::netdetail
