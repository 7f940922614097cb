#!/usr/bin/env python3
"""Fails when an #include breaks the layers: a cycle between folders, or an arrow that points up.

The rules are the design's: engine/, platform/ and protocol/ know nothing of the game; game/ never
includes the desktop's or the network's libraries; server/ never includes game/; and no two
folders include each other, directly or round a loop. Tests and benchmarks may include anything.
"""
import os
import re
import subprocess
import sys

FORBIDDEN = [
    # (folder prefix, include prefix, why)
    ("engine/", "game/", "the runtime knows nothing of the game"),
    ("platform/", "game/", "platform services know nothing of the game"),
    ("protocol/", "game/", "the wire format knows nothing of the game"),
    ("protocol/", "server/", "the wire format knows nothing of the server"),
    ("server/", "game/", "the service knows nothing of the game"),
    ("base/", "", "base/ is below everything"),
]
GAME_LIBRARIES = ("SDL", "boost/", "sqlite3", "curl/", "libpq", "sodium")

os.chdir(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
files = subprocess.run(["git", "ls-files", "*.cpp", "*.hpp", "*.h"], capture_output=True, text=True,
                       check=True).stdout.split()
problems = []
edges = {}
for path in files:
    if path.startswith(("tests/", "bench/")):
        continue
    folder = os.path.dirname(path)
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            quoted = re.match(r'\s*#\s*include\s+"([^"]+)"', line)
            angled = re.match(r'\s*#\s*include\s+<([^>]+)>', line)
            if angled and path.startswith(("game/", "engine/")) and angled.group(1).startswith(GAME_LIBRARIES):
                problems.append(f"{path}:{number}: <{angled.group(1)}> (engine/ and game/ build for a phone)")
            if not quoted:
                continue
            target = quoted.group(1)
            if not os.path.exists(target):
                continue
            for prefix, banned, why in FORBIDDEN:
                if path.startswith(prefix) and target.startswith(banned) and not target.startswith(prefix):
                    problems.append(f"{path}:{number}: includes {target} ({why})")
            target_folder = os.path.dirname(target)
            if target_folder and target_folder != folder:
                edges.setdefault(folder, {}).setdefault(target_folder, f"{path}:{number}")


def path_between(start, goal):
    """A chain of folders from start to goal through the include edges, or None."""
    stack, seen = [(start, [start])], {start}
    while stack:
        node, trail = stack.pop()
        for nxt in edges.get(node, {}):
            if nxt == goal:
                return trail + [nxt]
            if nxt not in seen:
                seen.add(nxt)
                stack.append((nxt, trail + [nxt]))
    return None


reported = set()
for a, targets in sorted(edges.items()):
    for b, where in sorted(targets.items()):
        back = path_between(b, a)
        if back and frozenset(back) not in reported:
            reported.add(frozenset(back))
            problems.append(f"{where}: {a} includes {b}, and {' -> '.join(back)} leads back")

if problems:
    print("Layers broken:")
    for p in problems:
        print("  " + p)
    sys.exit(1)
print(f"layers: {len(files)} files, no include points up or round a loop")
