#!/usr/bin/env bash
# Builds the game for the browser: build/web/veltra.html with its .js, .wasm and .data.
# The C and C++ libraries come from Debian's source packages, built once into a sysroot under
# build/web/ (a second run rebuilds only the game); the system's apt setup is never changed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
web=$root/build/web
sysroot=$web/sysroot
jobs=${WEB_JOBS:-$(nproc)}
mkdir -p "$web"

# The web build's own Debian packages, installed when missing (as setup.sh does).
./scripts/setup.sh web

# Debian's emcc needs its node modules (acorn) on NODE_PATH.
export NODE_PATH=/usr/share/nodejs
logs=$web/logs
mkdir -p "$logs"

# Runs a command with its output in a log file; on failure shows the log's end and stops.
# (A subshell outside any test, so that set -e stops it at the first failing step.)
logged() {  # logged LOG COMMAND...
    local log=$1 status=0
    shift
    set +e
    ("$@") >>"$log" 2>&1
    status=$?
    set -e
    if [ $status -ne 0 ]; then
        echo "error: '$*' failed; the end of $log:" >&2
        tail -n 40 "$log" >&2
        exit 1
    fi
}

# Tries a download up to three times: the mirror may drop a connection.
with_retries() {
    local try
    for try in 1 2 3; do
        "$@" && return 0
        echo "warning: '$*' failed (try $try of 3)" >&2
        sleep $((try * 5))
    done
    return 1
}

# --- Source packages, through a private apt configuration inside build/web/apt ---
apt_dir=$web/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$web/src"
printf 'deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] %s\n' \
    'http://deb.debian.org/debian bookworm main' >"$apt_dir/sources.list"
apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=/dev/null"
             -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
             -o "Debug::NoLocking=1" -o "APT::Sandbox::User=root" -q)

# Each library: source package, the version this build was made with, its folder when unpacked.
# A newer point release of Debian 12 may replace a version on the mirrors; then the newest is
# taken, with a warning.
packages=(
    "zlib 1:1.2.13.dfsg-1"
    "libpng1.6 1.6.39-2+deb12u5"
    "freetype 2.12.1+dfsg-5+deb12u4"
    "libsdl2 2.26.5+dfsg-1"
    "libsdl2-ttf 2.20.1+dfsg-2"
    "libsdl2-image 2.6.3+dfsg-1"
    "libsdl2-mixer 2.6.2+dfsg-2"
    "sqlite3 3.40.1-2+deb12u2"
    "box2d 2.4.1-3"
    "imgui 1.86+ds-1"
    "bullet 3.24+dfsg-2"
    "recastnavigation 1.5.1+git20210215.e75adf8-1"
    "tinygltf 2.7.0+dfsg-2"
)

# Unpacks a source package into build/web/src/NAME (once) and prints that folder.
fetch() {
    local name=$1 version=$2 dest=$web/src/$1
    if [ -f "$dest/.unpacked" ]; then
        echo "$dest"
        return
    fi
    rm -rf "$dest" "$web/src/tmp-$name"
    mkdir -p "$web/src/tmp-$name"
    (
        cd "$web/src/tmp-$name"
        if ! with_retries apt-get "${apt_options[@]}" source "$name=$version" \
                >>"$logs/$name.log" 2>&1; then
            echo "warning: $name $version is not on the mirror; taking the newest" >&2
            with_retries apt-get "${apt_options[@]}" source "$name" >>"$logs/$name.log" 2>&1
        fi
    )
    local unpacked
    unpacked=$(find "$web/src/tmp-$name" -mindepth 1 -maxdepth 1 -type d | head -n 1)
    [ -n "$unpacked" ] || { echo "error: apt-get source $name unpacked nothing" >&2; exit 1; }
    mv "$unpacked" "$dest"
    rm -rf "$web/src/tmp-$name"
    touch "$dest/.unpacked"
    echo "$dest"
}

toolchain=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
common_flags="-O2 -fexceptions -sUSE_SDL=0"
cmake_lib() {  # cmake_lib SOURCE BUILD [options...]
    local src=$1 build=$2
    shift 2
    cmake -S "$src" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=$toolchain \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$sysroot" \
        -DCMAKE_FIND_ROOT_PATH="$sysroot" -DCMAKE_PREFIX_PATH="$sysroot" \
        -DCMAKE_C_FLAGS="$common_flags" -DCMAKE_CXX_FLAGS="$common_flags" \
        -DBUILD_SHARED_LIBS=OFF -Wno-dev "$@"
    cmake --build "$build" -j "$jobs"
    cmake --install "$build"
}

# Writes a pkg-config file into the sysroot.
write_pc() {  # write_pc NAME VERSION CFLAGS LIBS [REQUIRES]
    cat >"$sysroot/lib/pkgconfig/$1.pc" <<EOF
prefix=$sysroot
Name: $1
Description: $1 for the web build
Version: $2
Requires: ${5:-}
Cflags: $3
Libs: $4
EOF
}

# Compiles C files against the sysroot's SDL into lib NAME.a.
c_library() {  # c_library NAME BUILD FLAGS FILES...
    local name=$1 build=$2 flags=$3
    shift 3
    mkdir -p "$build"
    printf '%s\n' "$@" | xargs -P "$jobs" -I{} sh -c \
        'emcc -O2 -w -sUSE_SDL=0 $3 -I"$4/include/SDL2" -I"$4/include" -c "$2" -o "$1/$(basename "$2" .c).o"' \
        _ "$build" {} "$flags" "$sysroot"
    rm -f "$sysroot/lib/lib$name.a"
    emar rcs "$sysroot/lib/lib$name.a" "$build"/*.o
}

build_library() {
    local name=$1 src=$2 b=$web/lib-build/$1
    case $name in
        zlib)
            (cd "$src" && CFLAGS="-O2" emconfigure ./configure --static --prefix="$sysroot" && \
                emmake make -j "$jobs" install)
            ;;
        libpng1.6)
            cmake_lib "$src" "$b" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
                -DZLIB_ROOT="$sysroot" -DZLIB_LIBRARY="$sysroot/lib/libz.a" \
                -DZLIB_INCLUDE_DIR="$sysroot/include" -DPNG_HARDWARE_OPTIMIZATIONS=OFF
            ;;
        freetype)
            cmake_lib "$src" "$b" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON \
                -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON \
                -DZLIB_LIBRARY="$sysroot/lib/libz.a" -DZLIB_INCLUDE_DIR="$sysroot/include"
            ;;
        libsdl2)
            # Compiled file by file with SDL's own Emscripten configuration header: its CMake
            # configure runs hundreds of compiler checks, minutes under emcc.
            mkdir -p "$b" "$sysroot/include/SDL2"
            local dirs=(. atomic audio audio/dummy audio/disk audio/emscripten cpuinfo dynapi
                        events file filesystem/emscripten haptic haptic/dummy joystick
                        joystick/emscripten joystick/virtual loadso/dlopen locale
                        locale/emscripten misc misc/emscripten power power/emscripten render
                        render/software render/opengles2 sensor sensor/dummy stdlib thread
                        thread/generic timer timer/unix video video/dummy video/emscripten
                        video/yuv2rgb)
            local sources=()
            for d in "${dirs[@]}"; do
                sources+=("$src/src/$d"/*.c)
            done
            printf '%s\n' "${sources[@]}" |
                xargs -P "$jobs" -I{} sh -c 'o="$1/$(echo "$2" | md5sum | cut -c1-12).o"; emcc -O2 -w -sUSE_SDL=0 -I"$3/include" -c "$2" -o "$o"' _ "$b" {} "$src"
            emar rcs "$sysroot/lib/libSDL2.a" "$b"/*.o
            cp "$src"/include/*.h "$sysroot/include/SDL2/"
            write_pc sdl2 2.26.5 "-I\${prefix}/include/SDL2" "-L\${prefix}/lib -lSDL2"
            ;;
        libsdl2-ttf)
            c_library SDL2_ttf "$b" "-I$sysroot/include/freetype2" "$src/SDL_ttf.c"
            cp "$src/SDL_ttf.h" "$sysroot/include/SDL2/"
            write_pc SDL2_ttf 2.20.1 "-I\${prefix}/include/SDL2" \
                "-L\${prefix}/lib -lSDL2_ttf -lfreetype -lpng16 -lz" sdl2
            ;;
        libsdl2-image)
            c_library SDL2_image "$b" "-DLOAD_PNG -DLOAD_BMP -DSDL_IMAGE_SAVE_PNG=1" \
                "$src"/IMG*.c
            cp "$src/SDL_image.h" "$sysroot/include/SDL2/"
            write_pc SDL2_image 2.6.3 "-I\${prefix}/include/SDL2" \
                "-L\${prefix}/lib -lSDL2_image -lpng16 -lz" sdl2
            ;;
        libsdl2-mixer)
            # The game's clips are WAV; no decoder library is needed.
            c_library SDL2_mixer "$b" "-DMUSIC_WAV -I$src/include -I$src/src -I$src/src/codecs" \
                "$src"/src/*.c "$src"/src/codecs/music_wav.c "$src"/src/codecs/mp3utils.c \
                "$src"/src/codecs/load_aiff.c \
                "$src"/src/codecs/load_voc.c
            cp "$src/include/SDL_mixer.h" "$sysroot/include/SDL2/"
            write_pc SDL2_mixer 2.6.2 "-I\${prefix}/include/SDL2" \
                "-L\${prefix}/lib -lSDL2_mixer" sdl2
            ;;
        sqlite3)
            # The amalgamation is made on the host (tclsh), then compiled as one file.
            mkdir -p "$b"
            (cd "$b" && "$src/configure" && make -j "$jobs" sqlite3.c)
            emcc -O2 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0 -DSQLITE_ENABLE_FTS5=0 \
                -c "$b/sqlite3.c" -o "$b/sqlite3.o"
            emar rcs "$sysroot/lib/libsqlite3.a" "$b/sqlite3.o"
            cp "$b/sqlite3.h" "$src/src/sqlite3ext.h" "$sysroot/include/" 2>/dev/null ||
                cp "$b/sqlite3.h" "$sysroot/include/"
            write_pc sqlite3 3.40.1 "-I\${prefix}/include" "-L\${prefix}/lib -lsqlite3"
            ;;
        box2d)
            cmake_lib "$src" "$b" -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_UNIT_TESTS=OFF \
                -DBOX2D_BUILD_DOCS=OFF
            mkdir -p "$sysroot/include/box2d"
            cp -r "$src/include/box2d/." "$sysroot/include/box2d/"
            write_pc box2d 2.4.1 "-I\${prefix}/include/box2d -I\${prefix}/include" \
                "-L\${prefix}/lib -lbox2d"
            ;;
        imgui)
            # The library as Debian lays it out: the core, the SDL backend and the std::string
            # helpers, headers under include/imgui.
            mkdir -p "$b" "$sysroot/include/imgui/backends"
            local objects=() pids=()
            for f in imgui imgui_draw imgui_tables imgui_widgets imgui_demo \
                     backends/imgui_impl_sdl misc/cpp/imgui_stdlib; do
                em++ $common_flags -std=c++17 -I"$src" -I"$sysroot/include/SDL2" \
                    -c "$src/$f.cpp" -o "$b/$(basename "$f").o" &
                pids+=($!)
                objects+=("$b/$(basename "$f").o")
            done
            for pid in "${pids[@]}"; do wait "$pid"; done
            emar rcs "$sysroot/lib/libimgui.a" "${objects[@]}"
            cp "$src"/*.h "$src/misc/cpp/imgui_stdlib.h" "$sysroot/include/imgui/"
            cp "$src"/backends/imgui_impl_sdl*.h "$sysroot/include/imgui/backends/"
            write_pc imgui 1.86 "-I\${prefix}/include/imgui" "-L\${prefix}/lib -limgui"
            ;;
        bullet)
            # The three libraries the game links, each from its one-file build.
            mkdir -p "$b" "$sysroot/include/bullet"
            local pids=()
            for lib in LinearMath:btLinearMathAll BulletCollision:btBulletCollisionAll \
                       BulletDynamics:btBulletDynamicsAll; do
                em++ $common_flags -I"$src/src" -c "$src/src/${lib#*:}.cpp" \
                    -o "$b/${lib%%:*}.o" &
                pids+=($!)
            done
            for pid in "${pids[@]}"; do wait "$pid"; done
            for lib in LinearMath BulletCollision BulletDynamics; do
                emar rcs "$sysroot/lib/lib$lib.a" "$b/$lib.o"
            done
            (cd "$src/src" && find . -name '*.h' -exec cp --parents {} "$sysroot/include/bullet/" \;)
            write_pc bullet 3.24 "-I\${prefix}/include/bullet" \
                "-L\${prefix}/lib -lBulletDynamics -lBulletCollision -lLinearMath"
            ;;
        recastnavigation)
            cmake_lib "$src" "$b" -DRECASTNAVIGATION_DEMO=OFF -DRECASTNAVIGATION_TESTS=OFF \
                -DRECASTNAVIGATION_EXAMPLES=OFF
            ;;
        tinygltf)
            mkdir -p "$b"
            em++ $common_flags -I"$src" -I"$sysroot/include" -I"$sysroot/include/stb" \
                -c "$src/tiny_gltf.cc" -o "$b/tiny_gltf.o"
            emar rcs "$sysroot/lib/libtinygltf.a" "$b/tiny_gltf.o"
            cp "$src/tiny_gltf.h" "$sysroot/include/"
            ;;
    esac
}

# --- The content the game reads, made by the desktop tools (sounds, models, the map) ---
if [ ! -f build/release/build.ninja ]; then
    logged "$logs/desktop.log" cmake --preset release \
        ${CMAKE_CXX_COMPILER_LAUNCHER:+-DCMAKE_CXX_COMPILER_LAUNCHER=$CMAKE_CXX_COMPILER_LAUNCHER}
fi
logged "$logs/desktop.log" cmake --build --preset release -j "$jobs" \
    --target veltra_sounds veltra_models

# Header-only libraries from the system's -dev packages.
mkdir -p "$sysroot/include" "$sysroot/lib/pkgconfig"
for dir in glm nlohmann rapidjson stb; do
    [ -e "$sysroot/include/$dir" ] || cp -r "/usr/include/$dir" "$sysroot/include/$dir"
done
write_pc RapidJSON 1.1.0 "-I\${prefix}/include" ""

export PKG_CONFIG_LIBDIR=$sysroot/lib/pkgconfig
export PKG_CONFIG_PATH=
export EM_PKG_CONFIG_PATH=$sysroot/lib/pkgconfig
export EM_PKG_CONFIG_LIBDIR=$sysroot/lib/pkgconfig

missing=0
for entry in "${packages[@]}"; do
    read -r name _ <<<"$entry"
    [ -f "$sysroot/.built-$name" ] || missing=1
done
if [ $missing -eq 1 ]; then
    logged "$logs/apt-update.log" with_retries apt-get "${apt_options[@]}" update
fi
for entry in "${packages[@]}"; do
    read -r name version <<<"$entry"
    stamp=$sysroot/.built-$name
    [ -f "$stamp" ] && continue
    start=$SECONDS
    src=$(fetch "$name" "$version")
    logged "$logs/$name.log" build_library "$name" "$src"
    touch "$stamp"
    echo "web: $name built in $((SECONDS - start)) s"
done

# --- The game ---
# Warnings stay warnings here, as in the clang build of the fuzz harnesses: the release build
# (GCC, -Werror) keeps the code warning-free, and a warning only clang gives must not stop the
# browser build.
game_build=$web/game
logged "$logs/game.log" cmake -S . -B "$game_build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=$toolchain \
    -DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_FIND_ROOT_PATH="$sysroot" -DCMAKE_PREFIX_PATH="$sysroot" \
    -DVELTRA_BUILD_TESTS=OFF -DVELTRA_BUILD_BENCH=OFF -DVELTRA_WERROR=OFF \
    -DVELTRA_WEB_SYSROOT="$sysroot" -DVELTRA_WEB_CONTENT="$root/build/release/assets" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="/usr/bin/node;--no-experimental-fetch" \
    ${CMAKE_CXX_COMPILER_LAUNCHER:+-DCMAKE_CXX_COMPILER_LAUNCHER=$CMAKE_CXX_COMPILER_LAUNCHER}
start=$SECONDS
cmake --build "$game_build" -j "$jobs" --target veltra
for f in veltra.html veltra.js veltra.wasm veltra.data; do
    cp "$game_build/app/$f" "$web/$f"
done
echo "web: the game built in $((SECONDS - start)) s; $(du -h "$web/veltra.wasm" | cut -f1) of wasm"
echo "web: build/web/veltra.html"
