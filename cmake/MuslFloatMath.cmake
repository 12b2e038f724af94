# The math functions whose bits may differ between the desktop's C library (glibc) and
# the browser build's (musl): every one that the game, its tests or the libraries it
# loads (Recast/Detour) call, but those IEEE makes exact (sqrt, fabs, floor, ceil, round,
# fmod and the like): sinf, cosf, sincosf, tanf, atan2f, atanf, hypotf, acosf, asinf,
# expf, powf, tanhf, atanhf, and the double atan2. The desktop build takes musl's own
# versions of them, from the browser toolchain's copy of musl's source, so that the same
# seed and inputs give the same game to the last bit in both builds. They are linked
# whole into every program, so that a call from a shared library (Detour's crowd calls
# sincosf, Recast cosf) finds them before glibc's too; tests/musl_math_test.sh checks
# that no program takes one from glibc. Without that copy the desktop build keeps
# glibc's functions and says so.
set(RESTAURANT_MUSL_SOURCE /usr/share/emscripten/system/lib/libc/musl CACHE PATH
    "musl's source, as the emscripten package ships it")
set(RESTAURANT_MUSL_HEADERS /usr/share/emscripten/cache/sysroot/include CACHE PATH
    "musl's public headers, as the emscripten package ships them")

set(musl_functions sinf cosf sincosf tanf atan2f atanf hypotf acosf asinf expf powf tanhf atanhf atan2
                   __sindf __cosdf __tandf __rem_pio2f __rem_pio2_large atan expm1f log1pf exp2f_data powf_data
                   __math_oflowf __math_uflowf __math_xflowf __math_invalidf __math_divzerof)
set(musl_sources)
foreach(f ${musl_functions})
  list(APPEND musl_sources ${RESTAURANT_MUSL_SOURCE}/src/math/${f}.c)
endforeach()
list(GET musl_sources 0 musl_first)
if(NOT EXISTS ${musl_first} OR NOT EXISTS ${RESTAURANT_MUSL_HEADERS}/math.h)
  message(WARNING "musl's source is not in ${RESTAURANT_MUSL_SOURCE} (scripts/install-deps installs it): "
                  "this build uses the C library's float functions and may drift from the browser build")
  add_library(musl_float_math INTERFACE)
  return()
endif()

# Compiled against musl's own headers only (the compiler's freestanding ones aside): the C
# library's math.h declares some of musl's internal names differently.
execute_process(COMMAND ${CMAKE_C_COMPILER} -print-file-name=include OUTPUT_VARIABLE compiler_headers
                OUTPUT_STRIP_TRAILING_WHITESPACE)
add_library(musl_float_math STATIC ${musl_sources})
target_compile_options(musl_float_math PRIVATE
  -w -std=gnu99 -fno-builtin -ffp-contract=off -nostdinc "SHELL:-isystem ${RESTAURANT_MUSL_HEADERS}"
  "SHELL:-isystem ${compiler_headers}"
  "-Dhidden=__attribute__((__visibility__(\"hidden\")))"
  -I${RESTAURANT_MUSL_SOURCE}/src/internal -I${RESTAURANT_MUSL_SOURCE}/arch/generic)
