// The command line: without arguments the engine starts as usual; the options run the
// move-tree count, the benchmark, or print usage and version.
#pragma once

int run_quirn(int argc, char** argv);
