#!/usr/bin/env bash
# Installs what is missing, builds Veltrane in every format with its tools,
# installs the plug-in for the current user and renders the built-in demo signal.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
"$root/tools/install-dependencies.sh"
"$root/tools/build.sh"
"$root/tools/install-plugin.sh"

# The demo plays the built-in hits through the factory preset Split Echo, which mixes its
# echoes with the dry signal (the defaults are all wet and peak above full scale).
mkdir -p "$root/build/demo"
"$root/build/tools/veltrane-render" --preset "$root/presets/factory/Split Echo.vtp" \
    --output "$root/build/demo/veltrane-demo.wav" --plot "$root/build/demo/veltrane-demo.png"
echo "Demo (factory preset Split Echo) written to build/demo/veltrane-demo.wav (picture: build/demo/veltrane-demo.png)"
