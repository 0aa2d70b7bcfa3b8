#!/usr/bin/env bash
# Builds the show for web browsers into OUT: the five libraries the platform
# layer uses, from the Debian source packages that apt-get source fetches into
# OUT/sources (once), and the show with emscripten; the page's
# folder OUT/site gets the page, moravelle7.js, moravelle7.wasm and a copy of
# the data files in DATA (the native build's, made by tools/assetgen).
# Needs what scripts/web-setup installs. Usage: build_web.sh OUT DATA
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: build_web.sh OUT DATA" >&2; exit 2; }
root=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)
data=$(cd "$2" && pwd)
sources=$out/sources
export NODE_PATH=/usr/share/nodejs

mkdir -p "$sources"
for package in libogg libvorbis libjpeg-turbo kissfft libsdl2; do
    compgen -G "$sources/$package-[0-9]*/" >/dev/null && continue
    (cd "$sources" && apt-get source -qq "$package" >/dev/null 2>&1) || {
        echo "build_web.sh: apt-get source $package failed (scripts/web-setup adds the source lines)" >&2
        exit 1
    }
done

# A unity build (each library's sources compiled a batch at a time): emcc
# spends about 0.4 s of CPU time on each call before the compiler starts, and
# the whole build took 111 s of CPU time one file at a time, 62 s so.
emcmake cmake -S "$root" -B "$out/show" -DCMAKE_BUILD_TYPE=Release -DCMAKE_UNITY_BUILD=ON \
    -DMORAVELLE7_WEB_SOURCES="$sources" >/dev/null
cmake --build "$out/show" -j"$(nproc)"
rm -rf "$out/site"
mkdir -p "$out/site"
cp "$out/show/tools/web/moravelle7.js" "$out/show/tools/web/moravelle7.wasm" \
    "$root"/tools/web/page/* "$out/site/"
cp -r "$data" "$out/site/data"
