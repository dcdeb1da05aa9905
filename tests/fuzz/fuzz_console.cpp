// The console loop on an arbitrary stream of lines; the first line answers the language
// menu (1 English, 2 Spanish, 3 German, anything else the configured language).
#include "fuzz_loop.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_loop_init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    return fuzz_loop_run(LoopMode::CONSOLE, data, size);
}
