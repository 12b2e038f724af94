# The float math functions whose bits differ between the desktop's C library (glibc) and
# the browser build's (musl): sinf, cosf, sincosf, tanf, atan2f, atanf, hypotf, acosf and
# asinf. The desktop build takes musl's own versions of them, from the browser toolchain's
# copy of musl's source, so that the same seed and inputs give the same game to the last
# bit in both builds (sqrtf, fmodf, expf, powf and logf already agree). Without that copy
# the desktop build keeps glibc's functions and says so.
set(RESTAURANT_MUSL_SOURCE /usr/share/emscripten/system/lib/libc/musl CACHE PATH
    "musl's source, as the emscripten package ships it")
set(RESTAURANT_MUSL_HEADERS /usr/share/emscripten/cache/sysroot/include CACHE PATH
    "musl's public headers, as the emscripten package ships them")

set(musl_functions sinf cosf sincosf tanf atan2f atanf hypotf acosf asinf
                   __sindf __cosdf __tandf __rem_pio2f __rem_pio2_large)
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
  -w -std=gnu99 -fno-builtin -ffp-contract=off -nostdinc -isystem ${RESTAURANT_MUSL_HEADERS} -isystem ${compiler_headers}
  "-Dhidden=__attribute__((__visibility__(\"hidden\")))"
  -I${RESTAURANT_MUSL_SOURCE}/src/internal -I${RESTAURANT_MUSL_SOURCE}/arch/generic)
