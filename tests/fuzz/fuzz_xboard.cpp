// The xboard protocol on an arbitrary stream of lines; the harness sends "xboard" first,
// so the stream's first line is the handshake ("protover 2").
#include "fuzz_loop.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_loop_init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    return fuzz_loop_run(LoopMode::XBOARD, data, size);
}
