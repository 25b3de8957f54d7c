// One libFuzzer program per target: ARVELLA_FUZZ_TARGET names the entry point.
#include "fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fuzz::ARVELLA_FUZZ_TARGET(data, size); }
