#!/usr/bin/env bash
# The hardening flags the build adds, configured without Qt for each case: the
# caller's own choice of a flag's kind is kept (never lowered, never repeated),
# and a flag the target's compiler refuses is left out.
# $1: the source folder; $2: a scratch folder.
set -uo pipefail
src=$1 scratch=$2
status=0
mkdir -p "$scratch"
# case NAME ENV EXTRA-CMAKE-ARGS WANT DONT-WANT: the compile line of one source file
# holds every word of WANT and none of DONT-WANT.
case_() {
  local name=$1 env=$2 extra=$3 want=$4 dont=$5 dir=$scratch/$1 line word
  rm -rf "$dir"
  # shellcheck disable=SC2086
  if ! env -u CXXFLAGS -u CPPFLAGS -u LDFLAGS $env cmake -S "$src" -B "$dir" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DLANVERO_WITH_QT=OFF -DBUILD_TESTING=OFF $extra >"$dir.log" 2>&1; then
    echo "FAIL $name: configure failed:"; tail -5 "$dir.log"; status=1; return
  fi
  line=" $(grep -o '"command": "[^"]*Telegrams.cpp' "$dir/compile_commands.json" | head -1) "
  for word in $want; do
    [[ $line == *" $word "* ]] || { echo "FAIL $name: no $word in:$line"; status=1; }
  done
  for word in $dont; do
    [[ $line != *" $word "* ]] || { echo "FAIL $name: $word in:$line"; status=1; }
  done
}
case_ own-defaults "" "" \
  "-D_FORTIFY_SOURCE=2 -fstack-protector-strong -fstack-clash-protection" "-U_FORTIFY_SOURCE"
case_ fortify3-in-cxxflags "CXXFLAGS=-D_FORTIFY_SOURCE=3" "" \
  "-D_FORTIFY_SOURCE=3" "-D_FORTIFY_SOURCE=2 -U_FORTIFY_SOURCE"
case_ fortify3-in-cppflags "CPPFLAGS=-D_FORTIFY_SOURCE=3" "" \
  "-fstack-protector-strong" "-D_FORTIFY_SOURCE=2 -U_FORTIFY_SOURCE"
case_ stack-protector-all "CXXFLAGS=-fstack-protector-all" "" \
  "-fstack-protector-all -D_FORTIFY_SOURCE=2" "-fstack-protector-strong"
case_ no-stack-clash "CXXFLAGS=-fno-stack-clash-protection" "" \
  "-fno-stack-clash-protection" "-fstack-clash-protection"
if command -v aarch64-linux-gnu-g++ >/dev/null; then
  case_ arm64 "" "-DCMAKE_TOOLCHAIN_FILE=$src/cmake/aarch64-linux-gnu.cmake" \
    "-D_FORTIFY_SOURCE=2 -fstack-protector-strong" "-fcf-protection"
fi
[ "$status" -eq 0 ] && echo "every case has the flags it should"
exit "$status"
