#!/usr/bin/env bash
# The installed program, as a user's machine has it: installed into a prefix, its program folder
# read-only (for root too: a read-only mount in a mount namespace of its own), started offscreen
# with a home of its own. It opens a page, previews it and an untitled one, saves settings through
# the settings dialog, and must leave every installed file as it was; the command line's options
# and paths are tried too.
#   installed-program.sh BUILD_DIR AGENT_LIBRARY
set -euo pipefail
build=$1
agent=$2

work=$(mktemp -d "${TMPDIR:-/tmp}/korvel-installed-XXXXXX")
cleanup() {
    chmod -R u+w "$work" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
check() { # check WHAT COMMAND...
    local what=$1
    shift
    if "$@"; then echo "ok: $what"; else fail "$what"; fi
}

prefix=$work/usr
program=$prefix/lib/korvelhtml
cmake --install "$build" --prefix "$prefix" >/dev/null

# --- Layout -------------------------------------------------------------------------------------
check "bin/korvelhtml leads to the program folder" \
    test "$(readlink -f "$prefix/bin/korvelhtml")" = "$program/korvelhtml"
for f in korvelhtml libtintbox5.so libbillbrd32.so libkorvelweb.so set/default.aaa set/autotag.aaa \
    help.htm bornstory.htm; do
    check "program folder holds $f" test -f "$program/$f"
done
check "nothing else on the library path" test "$(ls -A "$prefix/lib")" = korvelhtml
for f in applications/kr.co.korvelsoft.korvelhtml.desktop metainfo/kr.co.korvelsoft.korvelhtml.metainfo.xml \
    icons/hicolor/scalable/apps/korvelhtml.svg icons/hicolor/48x48/apps/korvelhtml.png; do
    check "share/$f installed" test -f "$prefix/share/$f"
done

# --- A home of its own --------------------------------------------------------------------------
export HOME=$work/home
export XDG_DATA_HOME=$HOME/.local/share XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache
export XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY QT_IM_MODULE
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1

pages=$work/pages
mkdir -p "$pages"
page="$pages/첫 페이지.htm"
printf '<html><head><title>설치 확인</title></head><body><p>설치된 프로그램</p></body></html>' |
    iconv -f UTF-8 -t CP949 >"$page"
page_url='file://'"$pages"'/%EC%B2%AB%20%ED%8E%98%EC%9D%B4%EC%A7%80.htm'

listing() {
    (cd "$prefix" && find . -printf '%p %y %m %s %T@\n' | LC_ALL=C sort &&
        find . -type f -exec sha256sum {} + | LC_ALL=C sort)
}
before=$(listing)
chmod -R a-w "$program"

# Runs the installed program with the program folder read-only. Root ignores permissions, so for
# root the folder is mounted read-only in a mount namespace of the program's own.
read_only=chmod
if [ "$(id -u)" -eq 0 ]; then
    if unshare --mount --propagation private true 2>/dev/null; then
        read_only=mount
    else
        echo "note: no mount namespace here; root runs with a folder it could write" >&2
    fi
fi
run() { # run STEPS REPORT ARGS...
    local steps=$1 report=$2
    shift 2
    local cmd=(env KORVEL_AGENT_STEPS="$steps" KORVEL_AGENT_REPORT="$report" LD_PRELOAD="$agent"
        timeout 120 "$prefix/bin/korvelhtml" "$@")
    if [ "$read_only" = mount ]; then
        unshare --mount --propagation private -- bash -c \
            'set -e; mount --bind "$1" "$1"; mount -o remount,bind,ro "$1"; shift; exec "$@"' \
            read-only "$program" "${cmd[@]}"
    else
        "${cmd[@]}"
    fi
}
line() { sed -n "s/^$1 //p" "$2" | head -n 1; }

# --- A page: opened, previewed beside itself, settings saved ------------------------------------
report=$work/page.report
status=0
run all "$report" "$page" >"$work/page.log" 2>&1 || status=$?
check "the program ends normally after a page (status $status)" test "$status" -eq 0
grep -q '^FAIL' "$report" 2>/dev/null && fail "$(grep '^FAIL' "$report")"
check "the page is open" test "$(line TITLE "$report")" = "$page"
check "its text is shown" grep -q '^TEXT .*설치된 프로그램' "$report"
check "its preview is beside it" test "$(line PREVIEW "$report")" = "${page}pre.htm"
check "the preview was written and deleted" \
    test "$(sed -n 's/^PREVIEWFILE //p' "$report" | tr '\n' ' ')" = "written deleted "
check "the settings were saved" grep -q '^SETTINGS saved' "$report"
user_set=$XDG_DATA_HOME/korvelhtml/set
check "the user's settings hold what was typed" \
    cmp -s "$user_set/pn1.aaa" <(printf '에이전트 편집기' | iconv -f UTF-8 -t CP949)
check "every settings file is in the user's folder" test "$(ls "$user_set" | wc -l)" -eq 19

# --- Untitled: the preview lives in the user's runtime folder -----------------------------------
report=$work/untitled.report
status=0
run preview "$report" >"$work/untitled.log" 2>&1 || status=$?
check "the program ends normally untitled (status $status)" test "$status" -eq 0
grep -q '^FAIL' "$report" 2>/dev/null && fail "$(grep '^FAIL' "$report")"
check "untitled start" test "$(line TITLE "$report")" = "제목없음"
untitled=$(line PREVIEW "$report")
case "$untitled" in
"$XDG_RUNTIME_DIR"/korvelhtml-*/preview.htm) echo "ok: untitled preview at $untitled" ;;
*) fail "untitled preview at '$untitled'" ;;
esac
check "the untitled preview was written and deleted" \
    test "$(sed -n 's/^PREVIEWFILE //p' "$report" | tr '\n' ' ')" = "written deleted "
check "no folder of the copy is left in the runtime folder" \
    test -z "$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -name 'korvelhtml-*')"

# --- The command line ---------------------------------------------------------------------------
for option in --help --version; do
    out=$(env -u QT_QPA_PLATFORM "$prefix/bin/korvelhtml" "$option") && status=0 || status=$?
    check "$option exits at once without a display" test "$status" -eq 0
    case $option in
    --help) check "--help tells the usage" grep -q '^Usage: korvelhtml \[FILE\]' <<<"$out" ;;
    --version) check "--version tells the version" grep -qx 'KorvelHTML [0-9][0-9.]*' <<<"$out" ;;
    esac
done
start_title() { # the document a start with these arguments opens, run from the pages' folder
    local report
    report=$(mktemp "$work/start-XXXXXX")
    (cd "$pages" && run start "$report" "$@" >/dev/null 2>&1) || true
    line TITLE "$report"
}
check "relative path in words is one path" test "$(start_title 첫 페이지.htm)" = "$page"
check "file:// address opens its file" test "$(start_title "$page_url")" = "$page"
check "--version with more text is a path" test "$(start_title --version x)" = "$pages/--version x"

# --- Nothing installed changed ------------------------------------------------------------------
chmod -R u+w "$program"
after=$(listing)
if [ "$before" = "$after" ]; then
    echo "ok: the installed files are untouched (program folder read-only by $read_only)"
else
    fail "the installed files changed:"
    diff <(echo "$before") <(echo "$after") >&2 || true
fi

if [ "$failures" -ne 0 ]; then
    for log in "$work"/*.log; do
        echo "--- $log" >&2
        tail -n 20 "$log" >&2
    done
    echo "$failures failed" >&2
    exit 1
fi
echo "all passed"
