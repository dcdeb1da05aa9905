"""The 960 start positions of Chess960 in the standard numbering (518 is standard chess),
written apart from the engine's own numbering so that the tests compare the two."""

KNIGHTS = ["NN---", "N-N--", "N--N-", "N---N", "-NN--", "-N-N-", "-N--N", "--NN-", "--N-N", "---NN"]


def start_fen(n):
    """The FEN of start position n, castling rights as KQkq (X-FEN)."""
    rank = [" "] * 8
    rank[2 * (n % 4) + 1] = "B"
    n //= 4
    rank[2 * (n % 4)] = "B"
    n //= 4

    def put(k, piece):
        empty = [f for f in range(8) if rank[f] == " "]
        rank[empty[k]] = piece

    put(n % 6, "Q")
    n //= 6
    empty = [f for f in range(8) if rank[f] == " "]
    for i, c in enumerate(KNIGHTS[n]):
        if c == "N":
            rank[empty[i]] = "N"
    for piece in "RKR":
        put(0, piece)
    white = "".join(rank)
    return f"{white.lower()}/pppppppp/8/8/8/8/PPPPPPPP/{white} w KQkq - 0 1"
