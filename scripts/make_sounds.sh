#!/usr/bin/env bash
# Makes the game's short sound clips with sox into assets/sounds/ (mono, 16-bit, 22.05 kHz; music
# loops at 16 kHz). Run again after changing a recipe; the WAVs are committed.
set -euo pipefail
cd "$(dirname "$0")/.."
out=assets/sounds
mkdir -p "$out"
fx="-r 22050 -c 1 -b 16"

# Button press: a short soft tick.
sox -n $fx "$out/click.wav" synth 0.045 sine 1400 fade t 0 0.045 0.035 gain -6
# Number button picked / result appears.
sox -n $fx "$out/pop.wav" synth 0.09 sine 620:980 fade t 0.005 0.09 0.06 gain -5
# Puzzle solved: a rising major arpeggio.
sox -n $fx "$out/done.wav" synth 0.12 pluck C5 : synth 0.12 pluck E5 : synth 0.12 pluck G5 : synth 0.35 pluck C6 \
    fade t 0 0.71 0.2 gain -3 2>/dev/null || \
  sox -n $fx "$out/done.wav" synth 0.7 pluck C5 pluck E5 pluck G5 fade t 0 0.7 0.3 gain -6
# Puzzle timed out / wrong answer: a falling two-tone buzz.
sox -n $fx "$out/fail.wav" synth 0.5 square 330:140 gain -14 fade t 0.01 0.5 0.2 lowpass 1800
sox -n $fx "$out/wrong.wav" synth 0.25 square 220 gain -14 fade t 0.005 0.25 0.1 lowpass 1200
# Correct answer.
sox -n $fx "$out/correct.wav" synth 0.09 sine 880 : synth 0.2 sine 1318.5 fade t 0 0.29 0.1 gain -6
# Level finished: a longer fanfare.
sox -n $fx "$out/level.wav" synth 0.14 pluck G4 : synth 0.14 pluck C5 : synth 0.14 pluck E5 : synth 0.5 pluck G5 \
    fade t 0 0.92 0.3 gain -3
# Countdown warning for the last seconds.
sox -n $fx "$out/tick.wav" synth 0.06 sine 1000 fade t 0 0.06 0.05 gain -10

# Two short music loops (4 s): a calm menu pad and a brisker board pulse.
mus="-r 16000 -c 1 -b 16"
sox -n $mus "$out/music1.wav" synth 4 sine 220 sine 277.18 sine 329.63 tremolo 0.5 40 fade q 0.4 4 0.4 gain -18
sox -n $mus "$out/music2.wav" synth 4 sine 196 sine 246.94 sine 293.66 tremolo 2 60 fade q 0.2 4 0.2 gain -18
ls -l "$out"
