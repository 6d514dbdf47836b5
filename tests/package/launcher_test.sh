#!/bin/bash
# The launcher on a fake installation whose program is a stand-in that reports what it was
# given: the learner's folder on first start, what it must never overwrite, the merge of a
# newer bank (kept, failed, deferred while the program runs).
# usage: launcher_test.sh LAUNCHER BANK_TOOL TESTBANK
set -u
launcher=$1 banktool=$2 testbank=$3
T=$(mktemp -d)
trap 'touch "$T/release"; wait; rm -rf "$T"' EXIT
failures=0
check() { # description, command...
    local what=$1
    shift
    if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failures=$((failures + 1)); fi
}
same() { cmp -s "$1" "$2"; }

R=$T/root
mkdir -p "$R/usr/bin" "$R/usr/lib/qinglan" "$R/usr/share/qinglan/Image"
install -m 755 "$launcher" "$R/usr/bin/qinglan"
ln -s "$banktool" "$R/usr/lib/qinglan/qinglan-bank"
"$testbank" sample "$R/usr/share/qinglan/car.dll" 5 || exit 1
echo "read me" >"$R/usr/share/qinglan/readme.txt"
: >"$R/usr/share/qinglan/Image/yes.wav"
cat >"$R/usr/lib/qinglan/qinglan" <<'STUB'
#!/bin/bash
{
    echo "dir=$QINGLAN_PROGRAM_DIR"
    echo "pwd=$PWD"
    echo "tmp=$TMPDIR"
    [ -e /proc/$$/fd/9 ] && echo "lock=inherited" || echo "lock=free"
} >"$STUB_OUT"
if [ -n "${STUB_HOLD:-}" ]; then
    touch "$STUB_HOLD.started"
    while [ ! -e "$STUB_HOLD" ]; do sleep 0.05; done
fi
exit 7
STUB
chmod +x "$R/usr/lib/qinglan/qinglan"

H=$T/home
mkdir -p "$H"
run() { env -i HOME="$H" PATH=/usr/bin:/bin STUB_OUT="$T/stub.out" "$@" "$R/usr/bin/qinglan" 2>"$T/stderr"; }
own=$H/.local/share/qinglan
field() { grep "^$1=" "$T/stub.out" | cut -d= -f2-; }

# First start.
run
check "the program's exit code comes back" [ $? -eq 7 ]
check "the folder is made with the shipped bank" same "$own/car.dll" "$R/usr/share/qinglan/car.dll"
check "pictures are linked" [ "$(readlink "$own/Image")" = "$R/usr/share/qinglan/Image" ]
check "the read-me is linked" [ "$(readlink "$own/readme.txt")" = "$R/usr/share/qinglan/readme.txt" ]
check "the program is told its folder" [ "$(field dir)" = "$own" ]
check "and starts in it" [ "$(field pwd)" = "$own" ]
check "its temporary folder is the learner's own" [ "$(field tmp)" = "$H/.cache/qinglan" ]
check "which nobody else may enter" [ "$(stat -c %a "$H/.cache/qinglan")" = 700 ]
check "the lock stays with the launcher" [ "$(field lock)" = free ]

# A data home of the learner's choice; a relative one does not count.
mkdir -p "$T/data"
run XDG_DATA_HOME="$T/data"
check "XDG_DATA_HOME is followed" [ "$(field dir)" = "$T/data/qinglan" ]
run XDG_DATA_HOME=relative
check "a relative XDG_DATA_HOME is not" [ "$(field dir)" = "$own" ]
mkdir -m 700 "$T/runtime"
run XDG_RUNTIME_DIR="$T/runtime"
check "the runtime folder takes the work folder" [ "$(field tmp)" = "$T/runtime" ]

# What is the learner's stays theirs.
"$testbank" set-counters "$own/car.dll" 2=4 3=1 && "$testbank" add-table "$own/car.dll" || exit 1
printf '[optionset]\r\nAuto_Add_Err=1\r\n' >"$own/option.ini"
cp "$own/car.dll" "$T/learner.dll"
cp "$own/option.ini" "$T/option.ini"
ln -sfn /nowhere "$own/Image"
run
check "a second start keeps the learner's bank" same "$own/car.dll" "$T/learner.dll"
check "and their settings" same "$own/option.ini" "$T/option.ini"
check "a stale picture link is mended" [ "$(readlink "$own/Image")" = "$R/usr/share/qinglan/Image" ]

# An upgrade brings six questions.
"$testbank" sample "$R/usr/share/qinglan/car.dll" 6 || exit 1
run
check "after an upgrade the bank has the new question" [ "$("$testbank" answer "$own/car.dll" 6)" != "" ]
check "and the learner's counters" [ "$("$testbank" counters "$own/car.dll" | tr '\n' ' ')" = "2=4 3=1 " ]
check "and their own table" [ "$("$testbank" table "$own/car.dll" Journal | wc -l)" = 2 ]
check "and no old copy is left once merged" [ ! -e "$own/car.dll.old" ]
check "and the settings are untouched" same "$own/option.ini" "$T/option.ini"
cp "$own/car.dll" "$T/merged.dll"
run
check "a merged bank is not merged again" same "$own/car.dll" "$T/merged.dll"

# A bank that cannot be merged stays in use, and the launcher says so.
"$testbank" sample "$R/usr/share/qinglan/car.dll" 7 || exit 1
printf 'broken' | dd of="$own/car.dll" bs=1 seek=100 conv=notrunc status=none
cp "$own/car.dll" "$T/broken.dll"
run
check "a failed merge still starts the program" [ "$(field dir)" = "$own" ]
check "with the learner's bank as it was" same "$own/car.dll" "$T/broken.dll"
check "and its copy beside" same "$own/car.dll.old" "$T/broken.dll"
check "and says so" grep -q "could not be updated" "$T/stderr"
cp "$T/merged.dll" "$own/car.dll"
run
check "the next start tries again" [ "$("$testbank" answer "$own/car.dll" 7)" != "" ]
check "keeping the counters" [ "$("$testbank" counters "$own/car.dll" | tr '\n' ' ')" = "2=4 3=1 " ]
check "and then drops the old copy" [ ! -e "$own/car.dll.old" ]

# While the program runs, its copy of the bank would overwrite a merge at its end.
run STUB_HOLD="$T/release" &
held=$!
for _ in $(seq 100); do [ -e "$T/release.started" ] && break; sleep 0.05; done
"$testbank" sample "$R/usr/share/qinglan/car.dll" 8 || exit 1
cp "$own/car.dll" "$T/before.dll"
env -i HOME="$H" PATH=/usr/bin:/bin STUB_OUT="$T/stub2.out" "$R/usr/bin/qinglan" 2>"$T/stderr2"
check "a second start beside a running one still starts" grep -q "dir=$own" "$T/stub2.out"
check "but leaves the bank for later" same "$own/car.dll" "$T/before.dll"
check "and says when it comes" grep -q "taken over at the first start" "$T/stderr2"
touch "$T/release"
wait "$held"
run
check "once closed, the next start merges" [ "$("$testbank" answer "$own/car.dll" 8)" != "" ]

[ "$failures" -eq 0 ] && echo PASS || { echo "$failures failed"; exit 1; }
