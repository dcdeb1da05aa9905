// The engine's turn: a book move or a searched move, announced and played.
#pragma once

void think_and_move();
