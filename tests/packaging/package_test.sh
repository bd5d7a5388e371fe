#!/usr/bin/env bash
# The Debian package as a player's machine gets it.
#   package_test.sh build BUILD_DIR OUT   cpack -G DEB of the build into OUT
#   package_test.sh run OUT               unpacks it into a scratch root and plays a wave from there
#   package_test.sh lint OUT              desktop entry, metainfo and lintian, as Debian checks them
# BUILD_TREE names the build folder, which the installed binary must not know.
set -euo pipefail

fail() {
    echo "package_test: $*" >&2
    exit 1
}

package() {
    local debs=("$1"/talvex_*.deb)
    [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one package in $1, found: ${debs[*]}"
    echo "${debs[0]}"
}

# Each check unpacks into a root of its own, so they can run side by side.
unpack() {
    local root="$1/root-$2"
    rm -rf "$root"
    dpkg -x "$(package "$1")" "$root"
    echo "$root"
}

build() {
    local build_dir="$1" out="$2"
    rm -rf "$out"
    mkdir -p "$out"
    cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$out" > "$out/cpack.log" 2>&1 ||
        { cat "$out/cpack.log"; fail "cpack failed"; }
    local deb
    deb=$(package "$out")
    local depends
    depends=$(dpkg-deb -f "$deb" Depends)
    # Computed from the binary by shlibdeps, plus what it loads at run time.
    for dep in libsdl2-2.0-0 libgles2 libsqlite3-0 libpng16-16 libsdl2-mixer-2.0-0; do
        [[ "$depends" == *"$dep"* ]] || fail "Depends lacks $dep: $depends"
    done
}

run() {
    local out="$1" root scratch
    root=$(unpack "$out" run)
    scratch="$out/play"
    rm -rf "$scratch"
    mkdir -p "$scratch/home" "$scratch/xdg-data" "$scratch/xdg-config"
    local game="$root/usr/games/talvex"
    [ -x "$game" ] || fail "no usr/games/talvex in the package"
    for f in usr/share/talvex/texture/splash/icon.png usr/share/talvex/sound/btn.mp3 \
        usr/share/talvex/fonts/roboto.ttf usr/share/applications/org.talvex.Talvex.desktop \
        usr/share/metainfo/org.talvex.Talvex.metainfo.xml usr/share/doc/talvex/copyright \
        usr/share/licenses/talvex/LICENSE usr/share/licenses/talvex/Apache-2.0-Roboto.txt; do
        [ -s "$root/$f" ] || fail "the package lacks $f"
    done
    for size in 48 64 128 256 512; do
        [ -s "$root/usr/share/icons/hicolor/${size}x${size}/apps/org.talvex.Talvex.png" ] ||
            fail "no ${size}px icon"
    done
    [ ! -e "$root/usr/share/talvex/icons" ] || fail "the app icons were installed with the game's assets"
    # The menu starts what the package installed.
    local exec
    exec=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/org.talvex.Talvex.desktop")
    [ "$exec" = /usr/games/talvex ] || fail "the menu entry starts '$exec'"
    local window="$root/usr/libexec/talvex/talvex-window"
    [ -x "$window" ] || fail "no usr/libexec/talvex/talvex-window in the package"
    # Nothing in the binaries names the build folder, so they cannot be reading their assets from there.
    for binary in "$game" "$window"; do
        ! grep -qaF "$BUILD_TREE" "$binary" || fail "the installed $binary names the build folder $BUILD_TREE"
    done

    # A bare environment: no display, no build folder, the player's folders in the scratch space.
    local env=(env -i "HOME=$scratch/home" "XDG_DATA_HOME=$scratch/xdg-data"
        "XDG_CONFIG_HOME=$scratch/xdg-config" "PATH=/usr/bin:/bin")
    local version
    version=$(cd "$scratch" && "${env[@]}" "$game" --version)
    [[ "$version" =~ ^talvex\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version printed '$version'"

    # Menu, play, the how-to popup closed with the back key, then wave 1 started and won.
    cat > "$scratch/wave.txt" << 'SCRIPT'
3 tap 621 1878
7.5 back
8.5 tap 621 1878
SCRIPT
    (cd "$scratch" && "${env[@]}" "$game" --headless --seed 1 --seconds 31 --script wave.txt \
        --dump end.json > run.log 2>&1) || { cat "$scratch/run.log"; fail "the installed game failed"; }
    grep -q '"scene":"GameScene"' "$scratch/end.json" || fail "the run did not reach the battle"
    grep -q '"stageNum":2[,}]' "$scratch/end.json" || fail "wave 1 was not cleared: $(head -c 400 "$scratch/end.json")"
    [ -s "$scratch/xdg-data/talvex/UserData.sqlite" ] || fail "no store under XDG_DATA_HOME/talvex"
    [ -z "$(ls -A "$scratch/home")" ] || fail "the game wrote into HOME: $(ls -A "$scratch/home")"

    # With a display (SDL's offscreen one) the player's launch goes on in the installed window program.
    # A second past the two-second splash, which covers the battle until it is built: the window's
    # steps keep to the frame grid, so the launch's first frame no longer carries the clock past it.
    (cd "$scratch" && "${env[@]}" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$game" --seconds 3 \
        --dump window.json > window.log 2>&1) || { cat "$scratch/window.log"; fail "the installed window failed"; }
    ! grep -q 'running headless' "$scratch/window.log" || fail "no window: $(cat "$scratch/window.log")"
    # It plays on the same store: the run saved above resumes at wave 2.
    grep -q '"scene":"GameScene".*"stageNum":2[,}]' "$scratch/window.json" ||
        fail "the window did not resume the saved run: $(head -c 400 "$scratch/window.json")"
}

lint() {
    local out="$1" root deb
    root=$(unpack "$out" lint)
    deb=$(package "$out")
    desktop-file-validate "$root/usr/share/applications/org.talvex.Talvex.desktop"
    appstreamcli validate --no-net "$root/usr/share/metainfo/org.talvex.Talvex.metainfo.xml"
    local report
    report=$(lintian "$deb" 2>&1 | grep -v 'running with root privileges' || true)
    echo "$report"
    ! grep -q '^E:' <<< "$report" || fail "lintian found errors"
}

case "${1:-}" in
    build) build "$2" "$3" ;;
    run) run "$2" ;;
    lint) lint "$2" ;;
    *) fail "usage: $0 build BUILD_DIR OUT | run OUT | lint OUT" ;;
esac
