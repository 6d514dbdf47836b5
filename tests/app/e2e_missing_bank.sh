#!/bin/bash
# The real program on a virtual display, in a folder without car.dll: it warns, the warning is
# answered with a key press, and it ends with exit code 0 leaving no work folder behind.
#
# The display is a server of the test's own that picks a free number itself (xvfb-run can wait
# for ever when the server's ready signal comes before it starts waiting), every X call is
# bounded, and nothing is left running when the test ends, whatever happens. The server does not
# reset when its last client leaves: the check that it answers is such a client, and a program
# connecting during the reset was refused.
set -u
program="$1"
root=$(mktemp -d)
xvfb=""
pid=""
cleanup() {
    [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$root"
}
trap cleanup EXIT
mkdir -p "$root/app" "$root/tmp"
cp "$program" "$root/app/qinglan"

exec 3>"$root/display"
Xvfb -displayfd 3 -ac -noreset -nolisten tcp -screen 0 1024x768x24 2>"$root/xvfb.log" &
xvfb=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$root/display" ] && break; sleep 0.1; done
if [ ! -s "$root/display" ]; then
    echo "FAIL: the virtual display did not start"
    cat "$root/xvfb.log"
    exit 1
fi
export DISPLAY=":$(cat "$root/display")"
SECONDS=0
while [ "$SECONDS" -lt 10 ]; do timeout 2 xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

TMPDIR="$root/tmp" "$root/app/qinglan" >"$root/program.log" 2>&1 &
pid=$!
# Wait for the warning, give it the keyboard focus and press Enter (its default button is OK).
# The window can be found by name before it is mapped, and focusing an unmapped window never
# completes: look only for a mapped one, and press again until the program ends.
seen=""
SECONDS=0
while [ "$SECONDS" -lt 60 ]; do
    kill -0 "$pid" 2>/dev/null || break
    win=$(timeout 5 xdotool search --onlyvisible --name '^警告$' 2>/dev/null | head -1)
    if [ -n "$win" ]; then
        seen=1
        sleep 0.3
        timeout 5 xdotool windowfocus --sync "$win" 2>/dev/null || timeout 5 xdotool windowfocus "$win" 2>/dev/null
        timeout 5 xdotool key --clearmodifiers Return 2>/dev/null
        for _ in $(seq 1 30); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
    else
        sleep 0.2
    fi
done
if kill -0 "$pid" 2>/dev/null; then
    [ -z "$seen" ] && echo "FAIL: no warning window appeared" || echo "FAIL: the program did not end after the warning was answered"
    cat "$root/program.log"
    exit 1
fi
wait "$pid"
code=$?
pid=""
echo "exit code $code"
if [ "$code" -ne 0 ]; then
    echo "FAIL: expected exit code 0"
    cat "$root/program.log"
    exit 1
fi
if [ -e "$root/tmp/snow.tmp" ]; then
    echo "FAIL: the work folder was created"
    exit 1
fi
echo "PASS"
