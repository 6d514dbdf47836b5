#!/bin/bash
# The Debian package the build makes.
#   package_test.sh contents DEB_DIR TESTBANK   what is inside it
#   package_test.sh install DEB_DIR TESTBANK    installed into a scratch root, started by two
#       ordinary users on a virtual display, upgraded with a changed bank, removed
set -u
mode=$1 debdir=$2 testbank=$3
debs=("$debdir"/qinglan_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: expected one package in $debdir"; exit 1; }
deb=${debs[0]}
T=$(mktemp -d)
cleanup() {
    [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$T"
}
trap cleanup EXIT
failures=0
check() { # description, command...
    local what=$1
    shift
    if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failures=$((failures + 1)); fi
}
finish() { [ "$failures" -eq 0 ] && echo PASS || { echo "$failures failed"; exit 1; }; }

png_size() { # width x height from the PNG header
    [ "$(head -c 8 "$1" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || return 1
    od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d\n", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'
}

# The package that provides a file, whichever of /lib and /usr/lib dpkg knows it by.
owner() {
    local f p found
    f=$(readlink -f "$1")
    for p in "$f" "${f#/usr}" "/usr$f"; do
        found=$(dpkg -S "$p" 2>/dev/null | head -1 | cut -d: -f1)
        [ -n "$found" ] && echo "$found" && return
    done
    echo "no-package-for:$1"
}

no_scripts() {
    local f
    for f in preinst postinst prerm postrm; do [ ! -e "$1/$f" ] || return 1; done
}

contents() {
    local x=$T/x
    dpkg-deb -x "$deb" "$x" || exit 1
    dpkg-deb -e "$deb" "$T/control" || exit 1
    local depends
    depends=$(dpkg-deb -f "$deb" Depends | tr ',|' '\n\n' | sed 's/(.*)//; s/ //g')
    check "section education" [ "$(dpkg-deb -f "$deb" Section)" = education ]
    local desktop=$x/usr/share/applications/qinglan.desktop
    check "the desktop entry is valid" desktop-file-validate "$desktop"
    check "it names the program in Chinese" grep -qx 'Name\[zh\]=青岚驾驶员考试学习系统' "$desktop"
    check "and in English" grep -qx 'Name=Qinglan Driving Theory Test' "$desktop"
    check "it is filed under Education" grep -qx 'Categories=Education;' "$desktop"
    check "it starts the launcher on PATH" grep -qx 'Exec=qinglan' "$desktop"
    check "the launcher is executable" [ -x "$x/usr/bin/qinglan" ]
    check "the program lies out of PATH" [ -x "$x/usr/lib/qinglan/qinglan" ]
    check "beside the tool that merges banks" [ -x "$x/usr/lib/qinglan/qinglan-bank" ]
    for size in 16 22 24 32 48 64 128 256; do
        local icon=$x/usr/share/icons/hicolor/${size}x${size}/apps/qinglan.png
        check "icon ${size}x${size}" [ "$(png_size "$icon")" = "${size}x${size}" ]
    done
    check "scalable icon" grep -q '<svg' "$x/usr/share/icons/hicolor/scalable/apps/qinglan.svg"
    for f in car.dll readme.txt Image/yes.wav Image/no.wav; do
        check "ships $f" [ -s "$x/usr/share/qinglan/$f" ]
    done
    check "ships the question pictures" [ "$(find "$x/usr/share/qinglan/Image" -type f | wc -l)" -gt 100 ]
    check "the shipped bank holds nobody's record" [ -z "$("$testbank" counters "$x/usr/share/qinglan/car.dll")" ]
    # Removal must not reach into learners' folders: no maintainer scripts at all.
    check "no maintainer scripts" no_scripts "$T/control"
    # Every library the programs link, and the plugins Qt loads by name, come from a dependency.
    local needed=(libqt6sql6-sqlite libqt6svg6 fonts-wqy-zenhei) bin so lib
    check "with its sound module" [ -f "$x/usr/lib/qinglan/sound/libqinglan-sound.so" ]
    for bin in "$x/usr/lib/qinglan/qinglan" "$x/usr/lib/qinglan/qinglan-bank" "$x/usr/lib/qinglan/sound/libqinglan-sound.so"; do
        for so in $(readelf -d "$bin" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p'); do
            lib=$(ldd "$bin" | awk -v so="$so" '$1 == so { print $3 }')
            # The dynamic loader is listed by its path alone; it is libc6's, which glibc's symbols already name.
            [ -n "$lib" ] || continue
            needed+=("$(owner "$lib")")
        done
    done
    for p in $(printf '%s\n' "${needed[@]}" | sort -u); do
        check "depends on $p" grep -qx "$p" <<<"$depends"
    done
    finish
}

# --- installed, used, upgraded and removed -------------------------------------------------

runas() { # uid, then the command, on the virtual display with a clean environment
    local uid=$1
    shift
    setpriv --reuid="$uid" --regid="$uid" --clear-groups \
        env -i HOME="$T/home-$uid" PATH=/usr/bin:/bin DISPLAY=":$display" XDG_RUNTIME_DIR="$T/run-$uid" "$@"
}

# The main window of a run (a window of that name not in the given list), waited for.
main_window() {
    local w
    for _ in $(seq 150); do
        # xdotool's name search does not match Chinese titles: compare them here.
        for w in $(xdotool search --onlyvisible --classname '^qinglan$' 2>/dev/null); do
            [[ " $1 " == *" $w "* ]] && continue
            [ "$(xdotool getwindowname "$w")" = 青岚驾驶员考试学习系统 ] && echo "$w" && return 0
        done
        sleep 0.2
    done
    return 1
}

# Ends a run as a learner does, by 考试练习 > 退出, and waits for the launcher.
close_run() {
    local win=$1 pid=$2
    timeout 5 xdotool windowfocus --sync "$win" 2>/dev/null
    xdotool mousemove --window "$win" 30 12 click 1
    sleep 0.5
    xdotool key Up Return
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        echo "FAIL the program did not close"
        kill $(cat /proc/"$pid"/task/*/children 2>/dev/null) "$pid"
        return 1
    fi
    wait "$pid"
}

install() {
    [ "$(id -u)" -eq 0 ] || { echo "SKIP: installing into a scratch root and switching users needs root"; exit 77; }
    command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "SKIP: no Xvfb or xdotool"; exit 77; }
    chmod 755 "$T"
    local R=$T/root A=65534 B=65533
    mkdir -p "$R/var/lib/dpkg/updates" "$R/var/lib/dpkg/info"
    : >"$R/var/lib/dpkg/status"
    dpkg --root="$R" --force-depends -i "$deb" >"$T/dpkg.log" 2>&1 || { cat "$T/dpkg.log"; exit 1; }
    check "installed" [ -x "$R/usr/bin/qinglan" ]
    for u in $A $B; do
        mkdir -m 700 "$T/home-$u" "$T/run-$u"
        chown "$u:$u" "$T/home-$u" "$T/run-$u"
    done
    exec 3>"$T/display"
    # -noreset: the server is not reset when the last learner's run closes, so the run after
    # the upgrade meets the same server (a reset that fails leaves no display at all).
    Xvfb -displayfd 3 -ac -nolisten tcp -noreset -screen 0 1024x768x24 2>"$T/xvfb.log" &
    xvfb=$!
    exec 3>&-
    for _ in $(seq 100); do [ -s "$T/display" ] && break; sleep 0.1; done
    display=$(cat "$T/display")
    export DISPLAY=":$display"
    for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

    # Learner A has chosen to collect wrong answers at once: a settings file before the first start.
    local ownA=$T/home-$A/.local/share/qinglan ownB=$T/home-$B/.local/share/qinglan
    runas $A mkdir -p "$ownA"
    printf '[optionset]\r\nAuto_Add_Err=1\r\nVoice=0\r\nAuto_Next=0\r\n' | runas $A tee "$ownA/option.ini" >/dev/null
    local right wrong
    right=$("$testbank" answer "$R/usr/share/qinglan/car.dll" 1)
    wrong=1
    [ "$right" = A ] && wrong=2

    runas $A "$R/usr/bin/qinglan" >"$T/a.log" 2>&1 &
    local pidA=$! winA winB
    winA=$(main_window "") || { echo "FAIL no main window for the first learner"; cat "$T/a.log" "$T/xvfb.log"; exit 1; }
    timeout 5 xdotool windowfocus --sync "$winA" 2>/dev/null
    sleep 0.3
    xdotool key "$wrong"
    # A second learner, at the same time.
    runas $B "$R/usr/bin/qinglan" >"$T/b.log" 2>&1 &
    local pidB=$!
    winB=$(main_window "$winA") || { echo "FAIL no main window for the second learner"; cat "$T/b.log"; exit 1; }
    check "the second learner's run closes" close_run "$winB" "$pidB"
    check "the first learner's run closes" close_run "$winA" "$pidA"

    check "the first learner's folder is theirs" [ "$(stat -c %u "$ownA/car.dll")" = $A ]
    check "their wrong answer is recorded there" [ "$("$testbank" counters "$ownA/car.dll")" = "1=1" ]
    check "their settings were kept and written back" grep -q '^Auto_Add_Err=1' "$ownA/option.ini"
    check "in full" grep -q '^key_E_ascii=35' "$ownA/option.ini"
    check "the second learner has a folder of their own" [ "$(stat -c %u "$ownB/car.dll")" = $B ]
    check "with the settings written there" grep -q '^Auto_Add_Err=0' "$ownB/option.ini"
    check "and a record of their own" [ -z "$("$testbank" counters "$ownB/car.dll")" ]
    check "the first learner's work folder was theirs and is gone" [ ! -e "$T/run-$A/snow.tmp" ]
    check "so is the second's" [ ! -e "$T/run-$B/snow.tmp" ]

    # An upgrade whose bank rewords question 1; learner A also keeps a table of their own.
    local W=$T/v2 banktool=$R/usr/lib/qinglan/qinglan-bank
    dpkg-deb -R "$deb" "$W"
    "$banktool" export "$W/usr/share/qinglan/car.dll" "$T/bank.txt" || exit 1
    sed -i '0,/^question: /s//question: 【新版】/' "$T/bank.txt"
    rm "$W/usr/share/qinglan/car.dll"
    "$banktool" build --out "$W/usr/share/qinglan/car.dll" "$T/bank.txt" >/dev/null || exit 1
    sed -i 's/^Version: .*/&+upgrade/' "$W/DEBIAN/control"
    (cd "$W" && find usr -type f -exec md5sum {} + >DEBIAN/md5sums)
    dpkg-deb -b "$W" "$T/v2.deb" >/dev/null || exit 1
    "$testbank" add-table "$ownA/car.dll" && chown $A:$A "$ownA/car.dll" || exit 1
    dpkg --root="$R" --force-depends -i "$T/v2.deb" >>"$T/dpkg.log" 2>&1 || { cat "$T/dpkg.log"; exit 1; }

    runas $A "$R/usr/bin/qinglan" >"$T/a2.log" 2>&1 &
    pidA=$!
    winA=$(main_window "") || { echo "FAIL no main window after the upgrade"; cat "$T/a2.log" "$T/xvfb.log"; exit 1; }
    check "the upgraded run closes" close_run "$winA" "$pidA"
    check "the upgrade brought the new bank" grep -q "【新版】" <("$banktool" export "$ownA/car.dll")
    check "with the learner's counters" [ "$("$testbank" counters "$ownA/car.dll")" = "1=1" ]
    check "and their own table" [ "$("$testbank" table "$ownA/car.dll" Journal | wc -l)" = 2 ]
    check "and no old copy left" [ ! -e "$ownA/car.dll.old" ]

    cp -a "$ownA" "$T/before-removal"
    dpkg --root="$R" --force-depends -P qinglan >>"$T/dpkg.log" 2>&1 || { cat "$T/dpkg.log"; exit 1; }
    check "removed" [ ! -e "$R/usr/share/qinglan/car.dll" ]
    check "the learner's folder outlives the package" diff -r --no-dereference "$T/before-removal" "$ownA"
    finish
}

case "$mode" in
    contents) contents ;;
    install) install ;;
    *) echo "usage: $0 contents|install DEB_DIR TESTBANK" >&2; exit 2 ;;
esac
