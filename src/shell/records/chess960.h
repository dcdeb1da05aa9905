// The 960 start positions of Chess960 by their standard numbering: 0 to 959, where 518 is
// the start position of standard chess.
#pragma once

constexpr int CHESS960_POSITIONS = 960;
constexpr int STANDARD_CHESS960_NUMBER = 518;

// The FEN of start position n (0..959), with Black mirroring White and every castling
// right in the X-FEN form KQkq. The text lives in a buffer of its own, valid until the
// next call.
const char* chess960_start_fen(int n);
