// Everything the tests share: the engine's tables and a checked set-up, squares and moves
// by name, and a runner for the built programs.
#pragma once

#include "support/moves.h"
#include "support/runner.h"
#include "support/squares.h"
#include "support/tables.h"
