// UCI on an arbitrary stream of lines; the harness sends "uci" first, so the stream goes
// on from the engine's greeting.
#include "fuzz_loop.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_loop_init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    return fuzz_loop_run(LoopMode::UCI, data, size);
}
