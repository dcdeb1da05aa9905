/*
 * Defines the shared settings with their start values: console mode, no log.
 */
#include "shell/settings/settings.h"

int hash = 16;
int qcd = 0;
int nad = 72;  // six plies
int tsf = 0;
int threads = 1;
int language = 0;
int xboard_mode = 0;
int uci_mode = 0;
std::FILE* log_stream = nullptr;
