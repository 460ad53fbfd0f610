#!/usr/bin/env bash
# Smoke start of the shipped binaries: kovira-service --demo on a free loopback port, then
# kovira-shop on the offscreen platform pointed at it. Both must start; the app must still be
# running a moment later and the service must still answer.
set -euo pipefail
shop=$1
service=$2
work=$(mktemp -d)
service_pid=
shop_pid=
cleanup() {
    [ -n "$shop_pid" ] && kill "$shop_pid" 2>/dev/null || true
    [ -n "$service_pid" ] && kill "$service_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

"$service" --demo --port 0 --db "$work/demo.sqlite" --codes-dir "$work/codes" >"$work/service.log" 2>&1 &
service_pid=$!
for _ in $(seq 1 300); do
    grep -q "KoviraMom service on" "$work/service.log" && break
    kill -0 "$service_pid" 2>/dev/null || { cat "$work/service.log"; echo "service exited"; exit 1; }
    sleep 0.1
done
url=$(grep -o "KoviraMom service on http://[^/ ]*" "$work/service.log" | sed 's/.* on //')
[ -n "$url" ] || { cat "$work/service.log"; echo "service did not report its address"; exit 1; }
echo "service at $url"

# The scanner is opened at start, so quitting takes down the camera and its decoding thread
# as well as the network and the picture cache.
HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" \
    "$shop" --service "$url" --open scanner >"$work/shop.log" 2>&1 &
shop_pid=$!
sleep 3
if ! kill -0 "$shop_pid" 2>/dev/null; then
    cat "$work/shop.log"
    echo "kovira-shop exited during start-up"
    exit 1
fi
kill -0 "$service_pid" 2>/dev/null || { cat "$work/service.log"; echo "service died"; exit 1; }
echo "kovira-shop is running against the demo service"
# What only one screen needs comes in when that screen first opens, never with the start:
# the web engine and the ranking's charts (the scanner, open here, brings the media stack).
for library in WebEngine Charts; do
    if grep -q "libQt6$library" "/proc/$shop_pid/maps" 2>/dev/null; then
        echo "kovira-shop loaded Qt $library at start"
        exit 1
    fi
done

# A stop request quits cleanly: exit code 0, no crash on the way out.
kill -TERM "$shop_pid"
status=0
for _ in $(seq 1 100); do
    kill -0 "$shop_pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$shop_pid" 2>/dev/null; then
    cat "$work/shop.log"
    echo "kovira-shop did not quit within 10 s of SIGTERM"
    exit 1
fi
wait "$shop_pid" || status=$?
shop_pid=
if [ "$status" -ne 0 ]; then
    cat "$work/shop.log"
    echo "kovira-shop quit with status $status"
    exit 1
fi
if grep -Eiq "segmentation|aborted|double free|QThread: Destroyed while thread" "$work/shop.log"; then
    cat "$work/shop.log"
    echo "kovira-shop did not quit cleanly"
    exit 1
fi
echo "kovira-shop quit cleanly"
