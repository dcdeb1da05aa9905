/*
 * Hands the command line to run_quirn, whose result becomes the exit status.
 */
#include "shell/startup/cli.h"

int main(int argc, char** argv) { return run_quirn(argc, argv); }
