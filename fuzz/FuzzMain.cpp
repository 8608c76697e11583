// The libFuzzer program for one target, chosen at build time (TS_FUZZ_TARGET).
#include "FuzzTargets.h"
#include "platform/log/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::Log::SetEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz::TS_FUZZ_TARGET(data, size);
}
