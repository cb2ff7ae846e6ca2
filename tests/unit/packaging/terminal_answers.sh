#!/usr/bin/env bash
# The window program and the simulator answer --help and --version on a terminal
# without a display, under every name the packages install; the window program
# started by its own name says how to start an edition and fails with 2.
# $1: the folder of lanvero-window and the edition links; $2: lanvero-gwsim;
# $3: the version; the editions' names follow.
set -uo pipefail
dir=$1 gwsim=$2 version=$3
shift 3
status=0
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
# No display of any kind: a program that reaches for one aborts.
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 "$@"; }
# expect STATUS STREAM PATTERN COMMAND...: the exit status and a line of stdout or stderr.
expect() {
  local want=$1 stream=$2 pattern=$3 out err got
  shift 3
  out=$(run "$@" 2>"$errors")
  got=$?
  err=$(cat "$errors")
  local text=$out
  [ "$stream" = err ] && text=$err
  if [ "$got" != "$want" ] || ! grep -qE "$pattern" <<<"$text"; then
    echo "FAIL: $* gave status $got (want $want), stdout: $out stderr: $err (want /$pattern/ on $stream)"
    status=1
  fi
}
v=${version//./\\.}
expect 0 out "^lanvero-window $v\$" "$dir/lanvero-window" --version
expect 0 out "^usage: lanvero-window " "$dir/lanvero-window" --help
expect 0 out "^usage: lanvero-window " "$dir/lanvero-window" -h
expect 2 err "tavrixgwadmin" "$dir/lanvero-window"
for name in "$@"; do
  expect 0 out "^$name \\(lanvero-window\\) $v\$" "$dir/$name" --version
  expect 0 out "^usage: $name .*" "$dir/$name" --help
  # Among the options of a window that could start, still answered and nothing opened.
  expect 0 out "^$name \\(lanvero-window\\) $v\$" env QT_QPA_PLATFORM=offscreen "$dir/$name" -style fusion --version
done
expect 0 out "^lanvero-gwsim $v\$" "$gwsim" --version
[ "$status" -eq 0 ] && echo "every program answered on the terminal"
exit "$status"
