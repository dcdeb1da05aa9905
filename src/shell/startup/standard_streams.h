// The three standard descriptors and the signals that writing can raise. A front end
// may start the engine with one of them closed or go away while it runs; the engine
// must then end with its exit status, never hang or die on a signal.
#pragma once

// Puts /dev/null on each of the descriptors 0, 1 and 2 that is closed (read-only on 0
// and 1, so that input ends at once and every write to standard output fails), so that
// no file the engine opens later takes their place; and ignores SIGPIPE and SIGXFSZ, so
// that a closed pipe or a file-size limit makes a write fail instead of ending the process.
void prepare_standard_streams();
