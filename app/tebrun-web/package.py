#!/usr/bin/env python3
"""Packs the web player's site folder from the linked build.

The .js, .wasm and .data files and the page's own script get content-hashed names (so a server
can let browsers keep them for a year); index.html, which names them, keeps its name and is
never cached for long. Fonts are copied from Debian's fonts-dejavu-core. Every text and binary
file gets a gzip -9 copy beside it, and a brotli copy when the brotli tool is given.
"""
import argparse
import gzip
import hashlib
import json
import shutil
import subprocess
import sys
from pathlib import Path

FONTS = ["DejaVuSans.ttf", "DejaVuSans-Bold.ttf"]
COMPRESS = {".html", ".js", ".wasm", ".data", ".ttf", ".css", ".json"}


def hashed(path: Path, out: Path) -> str:
    digest = hashlib.sha256(path.read_bytes()).hexdigest()[:12]
    name = f"{path.stem}.{digest}{path.suffix}"
    shutil.copyfile(path, out / name)
    return name


def main() -> int:
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True, type=Path)
    ap.add_argument("--page", required=True, type=Path)
    ap.add_argument("--fonts", required=True, type=Path)
    ap.add_argument("--out", required=True, type=Path)
    ap.add_argument("--brotli", default="")
    args = ap.parse_args()

    out = args.out
    if out.exists():
        shutil.rmtree(out)
    (out / "fonts").mkdir(parents=True)

    names = {}
    for built in ["tebrun-web.js", "tebrun-web.wasm", "tebrun-web.data"]:
        src = args.build / built
        if not src.exists():
            print(f"package.py: {src} is missing", file=sys.stderr)
            return 1
        names[built] = hashed(src, out)
    for font in FONTS:
        src = args.fonts / font
        if not src.exists():
            print(f"package.py: {src} is missing (install fonts-dejavu-core)", file=sys.stderr)
            return 1
        shutil.copyfile(src, out / "fonts" / font)
    page_js = hashed(args.page / "index.js", out)

    html = (args.page / "index.html").read_text(encoding="utf-8")
    html = html.replace("@FILES@", json.dumps(names, sort_keys=True))
    html = html.replace("@PAGE_JS@", page_js)
    html = html.replace("@GAME_JS@", names["tebrun-web.js"])
    (out / "index.html").write_text(html, encoding="utf-8")

    for f in sorted(out.rglob("*")):
        if not f.is_file() or f.suffix not in COMPRESS:
            continue
        data = f.read_bytes()
        (f.parent / (f.name + ".gz")).write_bytes(gzip.compress(data, compresslevel=9, mtime=0))
        if args.brotli:
            subprocess.run([args.brotli, "-q", "11", "-f", "-o", str(f) + ".br", str(f)], check=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
