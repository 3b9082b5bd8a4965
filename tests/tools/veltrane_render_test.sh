#!/usr/bin/env bash
# veltrane-render from the command line: good renders succeed with a one-line summary; 32-bit float by default,
# and an integer file reports its clipped samples as sox counts them and its peak as sox reads it; states, presets
# and texts reach the plug-in (--info shows them); the tempo reaches synced LFOs (120 bpm without --bpm);
# every kind of bad input gives one line on stderr, a non-zero exit and no
# output file.
set -uo pipefail
render="$1"; presets="$2"; vst3="$3"
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/.config"; cd "$work"
failed=0
fail() { failed=1; echo "FAILED: $*"; cat stderr.txt 2>/dev/null; }

"$render" --output builtin.wav --plot builtin.png >stdout.txt 2>stderr.txt && grep -q "builtin.wav: 6.000 s, 2 ch, 44100 Hz, 32-bit float, peak" stdout.txt \
    && test -s builtin.png && [ "$(sox --i -e builtin.wav 2>/dev/null)" = "Floating Point PCM" ] && [ ! -s stderr.txt ] || fail "built-in signal"
# The defaults (all wet, both delays in parallel) peak above full scale: sox counts what a 16-bit file clips.
"$render" --output clipped.wav --bits 16 >stdout.txt 2>stderr.txt; clips="$(sox builtin.wav -b 16 -D sox.wav 2>&1 | sed -n 's/.*input clipped \([0-9]*\) samples.*/\1/p')"
peak="$(sox clipped.wav -n stats 2>&1 | awk '/Pk lev dB/ { print $4 }')"
[ -n "$clips" ] && [ "$clips" -gt 0 ] && grep -q "^veltrane-render: $clips samples clipped at full scale in the 16-bit file" stderr.txt \
    && grep -q "16-bit, peak $peak dBFS" stdout.txt && [ "$(sox --i -b clipped.wav)" = 16 ] || fail "clipping counted ($clips, $peak): $(cat stdout.txt)"
printf '<VELTRANE_PRESET PresetName="Wide" MixMode="0.833333" DryWet="0.5"/>' > wide.vtp
"$render" --input builtin.wav --output again.wav --block 100 --tail 0.5 --preset wide.vtp Delay1Time=0.2 >/dev/null 2>stderr.txt \
    && test -s again.wav || fail "a WAV with a preset and a parameter"
"$render" --info 2>stderr.txt | tr '\n' '|' | grep -q "name: Veltrane|.*vendor: Tarnwell_Audio|.*parameters: 33|.*32 LFO2SyncedRate = .* (1/4)" \
    || fail "--info"

# A host's chunk, alone and in an fxb bank (the VST standard's layout, big-endian); attribute names in any case.
le32() { printf '%08x' "$1" | sed 's/\(..\)\(..\)\(..\)\(..\)/\\x\4\\x\3\\x\2\\x\1/'; }
be32() { printf '%08x' "$1" | sed 's/\(..\)/\\x\1/g'; }
chunk() { printf 'VC2!%b%s\0' "$(le32 ${#1})" "$1"; }
fxb() { printf 'CcnK%bFBCh%bTaVe%b%b' "$(be32 $((152 + $(wc -c <"$1"))))" "$(be32 1)" "$(be32 121)" "$(be32 1)"; head -c 128 /dev/zero; printf '%b' "$(be32 "$(wc -c <"$1")")"; cat "$1"; }
chunk '<VELTRANE_STATE PresetName="Wide" MixMode="0.833333" drywet="0.25"/>' > state.bin; fxb state.bin > state.fxb
chunk '<OTHER/>' > other.bin; fxb other.bin > other.fxb; head -c 30 state.fxb > short.fxb
printf '<VELTRANE_PRESET delay2gain="0.2"/>' > lower.vtp
for state in "--state state.bin" "--state state.fxb" "--state state.bin --plugin $vst3"; do
    # shellcheck disable=SC2086
    "$render" --info $state --preset lower.vtp LFO1Wave=0.5 MixMode="Stereo Parallel" Delay1Time="100 Ms" Delay1Gain=" -6 dB" 2>stderr.txt \
        | tr '\n' '|' | grep -q "0 Delay1Time = 0.2225.. (100.00 Ms)|.*6 Delay1Gain = 0.70914. (-6.00 dB)|.*13 Delay2Gain = 0.2 (-36.01 dB)|.*14 MixMode = 0.833333 (Stereo Parallel)|.*15 DryWet = 0.25 (25.00 %)|.*25 LFO1Wave = 0.5 (Saw Up)" \
        || fail "--info after $state, a preset and settings"
done

synced=(--tail 0 LFO1Sync=1 Delay1TimeModSource=0.834 Delay1TimeMod=0.5 Delay1Time=0.3)
for bpm in "" 120 90; do "$render" --output "tempo$bpm.wav" ${bpm:+--bpm $bpm} "${synced[@]}" >/dev/null; done
cmp -s tempo.wav tempo120.wav && ! cmp -s tempo120.wav tempo90.wav || fail "the tempo"

echo "not audio" > notaudio.wav; echo "<OTHER/>" > other.vtp
while IFS='|' read -r expected args; do
    rm -f refused.wav
    # shellcheck disable=SC2086
    "$render" --output refused.wav $args >/dev/null 2>stderr.txt; status=$?
    [ $status -ne 0 ] && [ $status -lt 128 ] && [ "$(wc -l <stderr.txt)" -eq 1 ] && grep -qF "$expected" stderr.txt && [ ! -e refused.wav ] \
        || fail "$args (exit $status)"
done <<'CASES'
unknown argument|--frobnicate
missing value|--rate
bad value for --block|--block 0
bad value for --bits|--bits 20
unknown parameter: NoSuchThing|NoSuchThing=0.5
bad parameter value|Delay1Time=1.5
bad parameter value (Delay1Time shows texts such as "120.00 Ms")|Delay1Time=100Hz
bad parameter value (MixMode shows texts such as "Parallel")|MixMode=Sideways
bad parameter value (Delay1Gain runs from -70.00 dB to 6.00 dB)|Delay1Gain=+10dB
cannot read audio|--input notaudio.wav
not a Veltrane preset|--preset other.vtp
cannot read state file|--state nothing.bin
not a Veltrane state|--state other.bin
no Veltrane state|--state other.fxb
no Veltrane state|--state short.fxb
not a loadable VST2 plug-in|--plugin notaudio.wav
cannot write|--output /nonexistent-folder/out.wav
CASES
exit $failed
