#!/usr/bin/env python3
"""seed-board.py DB N: puts N accounts, each with an entry on the points board "bp", into a
tebrun-server SQLite database the server has created (its schema migrated), in one transaction.
The accounts cannot sign in (their password hash is not one); they are the board's other players.
Scores are spread over 0..N with ties, as a real board has them."""
import random
import sqlite3
import sys


def main() -> int:
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    path, n = sys.argv[1], int(sys.argv[2])
    db = sqlite3.connect(path)
    db.execute("PRAGMA journal_mode=WAL")
    rng = random.Random(17)
    with db:
        db.executemany(
            "INSERT INTO accounts(user_id, user_name, display_name, password_hash, currency1, currency2,"
            " stamp_gy, stamp_go, stamp_sy, stamp_gb, created_ms) VALUES(?,?,?,'-',5,0,0,0,0,0,0)",
            ((f"s{i:07d}", f"seed{i:07d}", f"Oyuncu {i}") for i in range(n)),
        )
        db.executemany(
            "INSERT INTO board_entries(board, user_id, key1, key2, seq, vals) VALUES('bp',?,?,0,?,?)",
            ((f"s{i:07d}", p, i + 1, f'{{"p":{p}}}') for i, p in ((i, rng.randrange(n)) for i in range(n))),
        )
    print(f"seeded {n} accounts on \"bp\" in {path}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
