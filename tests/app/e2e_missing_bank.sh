#!/bin/bash
# The real program on a virtual display, in a folder without car.dll: it warns, the warning is
# answered with a key press, and it ends with exit code 0 leaving no work folder behind.
set -u
program="$1"
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/app" "$root/tmp"
cp "$program" "$root/app/qinglan"

cat > "$root/run.sh" <<'INNER'
#!/bin/bash
root="$1"
TMPDIR="$root/tmp" "$root/app/qinglan" &
pid=$!
# Wait for the warning, give it the keyboard focus and press Enter (its default button is OK).
# The window can be found by name before it is mapped, and focusing an unmapped window never
# completes: look only for a mapped one, bound each X call, and press again until it ends.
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
if [ -z "$seen" ] && kill -0 "$pid" 2>/dev/null; then
    echo "no warning window appeared"
    kill "$pid" 2>/dev/null
    exit 3
fi
if kill -0 "$pid" 2>/dev/null; then
    echo "the program did not end after the warning was answered"
    kill "$pid"
    exit 4
fi
wait "$pid"
echo "exit code $?"
INNER
out=$(timeout -k 5 100 xvfb-run -a -s "-screen 0 1024x768x24" bash "$root/run.sh" "$root" 2>&1)
echo "$out"
echo "$out" | grep -q '^exit code 0$' || { echo "FAIL: expected exit code 0"; exit 1; }
if [ -e "$root/tmp/snow.tmp" ]; then
    echo "FAIL: the work folder was created"
    exit 1
fi
echo "PASS"
