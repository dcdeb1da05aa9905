// The xboard mode's ear while the engine searches: every line is read as it arrives.
// Questions and clock readings are answered at once; a line that changes the game stops
// the search and is acted on by the command loop after it (held for the line reader);
// other lines wait for the search's end without holding back what follows them. What a
// line does depends on the kind of search.
#pragma once

enum SearchKind {
    // The engine's own move: "?" moves at once; force, new, setboard, undo, remove and
    // result stop the search without a move; ping is answered after the move.
    SEARCH_OWN_MOVE,
    // Analysis mode: questions (".", hint, bk, ping) are answered at once, anything else
    // stops the search and is acted on, and the analysis starts again.
    SEARCH_ANALYSIS,
    // The opponent's time, on the position after the predicted reply: the predicted
    // move turns the search into the engine's own; anything else but a question stops it.
    SEARCH_PONDER,
    // A short search of the engine's own (a hint): every line waits for its end.
    SEARCH_QUIET,
};

// Begins a search of this kind: no line has stopped it yet.
void begin_listening(SearchKind kind);
// The search is over: lines wait for the loop again. What stopped it stays known.
void end_listening();
// The kind of the search in progress (a ponder hit makes it the engine's own move).
SearchKind listening_kind();
void set_listening_kind(SearchKind kind);
// Whether a line stopped the search and waits for the command loop.
bool listener_stopped();
// Whether a line that changes the game stopped the engine's own search: its move is not
// played.
bool search_abandoned();

// The search listener of xboard mode: takes the lines that have arrived and acts on them.
void listen_in_xboard();
// After a ponder search that ended by itself: reads the front end's lines as the search
// would have, until one decides. True when it is the predicted move (a ponder hit, made
// already); false when a line that stops pondering is held for the loop, or when the
// input ends or holds a line too long to take.
bool wait_for_ponder_reply();
