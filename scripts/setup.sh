#!/usr/bin/env bash
# Installs every Debian package the project needs; does nothing when they are all there.
# "setup.sh fuzz" adds what a fuzzing campaign needs (clang with libFuzzer); "setup.sh web" what
# the browser build and its test need (Emscripten, Chromium, tclsh for SQLite's one-file source,
# node's WebSocket module for the browser's debugging protocol).
set -euo pipefail

packages=(
    build-essential g++ cmake ninja-build pkg-config git
    libgtest-dev libgmock-dev libbenchmark-dev
    libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev fonts-dejavu-core
    libimgui-dev nlohmann-json3-dev rapidjson-dev libsqlite3-dev libglm-dev libbox2d-dev
    libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri libtinygltf-dev xvfb
    libbullet-dev
    librecast-dev
    clang-format-14
)
if [ "${1:-}" = "fuzz" ]; then
    packages+=(clang libclang-rt-dev)
fi
if [ "${1:-}" = "web" ]; then
    packages+=(emscripten chromium node-ws tcl dpkg-dev)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
    as_root=()
elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
else
    echo "error: packages missing (${missing[*]}) and neither root nor sudo is available" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
