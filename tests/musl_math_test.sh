#!/usr/bin/env bash
# The desktop programs take none of the C library's math functions whose bits may differ
# from the browser build's (cmake/MuslFloatMath.cmake): neither the programs themselves
# nor the navigation libraries they load (Recast/Detour), whose calls must reach the
# programs' own copies. Only the functions IEEE makes exact may come from glibc.
#   musl_math_test.sh PROGRAM...
set -euo pipefail
exact=" sqrt sqrtf fabs fabsf floor floorf ceil ceilf round roundf lround lroundf llround llroundf trunc truncf
  nearbyint nearbyintf rint rintf lrint lrintf llrint llrintf fmod fmodf copysign copysignf fmin fminf fmax fmaxf
  ldexp ldexpf frexp frexpf modf modff scalbn scalbnf remainder remainderf nextafter nextafterf "
imports() { nm -D --undefined-only "$1" | awk '{ sub(/@.*/, "", $2); print $2 }' | sort -u; }
failed=0
for program in "$@"; do
  libm=$(ldd "$program" | awk '/libm\.so/ { print $3 }')
  [[ -n $libm ]] || continue  # takes nothing from the math library
  provided=$(nm -D --defined-only "$libm" | awk '{ sub(/@.*/, "", $3); print $3 }' | sort -u)
  exported=$(nm -D --defined-only "$program" | awk '{ print $3 }' | sort -u)
  # Every file whose calls count: the program, and the navigation libraries it loads.
  for user in "$program" $(ldd "$program" | awk '/lib(Recast|Detour)/ { print $3 }'); do
    for f in $(comm -12 <(imports "$user") <(echo "$provided")); do
      [[ $exact == *" $f "* ]] && continue
      if [[ $user == "$program" ]] || ! grep -qx "$f" <<<"$exported"; then
        echo "$(basename "$program"): $(basename "$user") calls glibc's $f" >&2
        failed=1
      fi
    done
  done
done
exit $failed
