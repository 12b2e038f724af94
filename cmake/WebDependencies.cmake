# The browser build (emcmake): the same libraries as on desktop, made from what the
# machine has without any package of the browser toolchain's own.
# - Debian's header-only libraries are staged by themselves, since all of /usr/include
#   would bring the desktop's C library headers into the build.
# - fmt is compiled once (cmake/web/FmtFormat.cpp) instead of header-only in every file.
# - stb's implementations are compiled here (cmake/web/StbImplementations.c).
# - Recast/Detour come from their upstream source at the commit Debian's librecast-dev is
#   built from. Offline, point FETCHCONTENT_SOURCE_DIR_RECASTNAVIGATION at a copy of it.
include(FetchContent)

set(RESTAURANT_STAGED_HEADERS ${CMAKE_BINARY_DIR}/staged-headers)
file(MAKE_DIRECTORY ${RESTAURANT_STAGED_HEADERS})
foreach(dir nlohmann fmt glm stb)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/install-deps")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${RESTAURANT_STAGED_HEADERS}/${dir} SYMBOLIC)
endforeach()

add_library(web_staged_headers INTERFACE)
target_include_directories(web_staged_headers SYSTEM INTERFACE ${RESTAURANT_STAGED_HEADERS}
                                                                ${RESTAURANT_STAGED_HEADERS}/stb)
add_library(nlohmann_json::nlohmann_json ALIAS web_staged_headers)
add_library(glm::glm ALIAS web_staged_headers)

add_library(web_fmt STATIC ${CMAKE_CURRENT_LIST_DIR}/web/FmtFormat.cpp)
target_link_libraries(web_fmt PUBLIC web_staged_headers)
add_library(fmt::fmt ALIAS web_fmt)

add_library(web_stb STATIC ${CMAKE_CURRENT_LIST_DIR}/web/StbImplementations.c)
target_link_libraries(web_stb PUBLIC web_staged_headers)
target_compile_options(web_stb PRIVATE -w)
add_library(stb::stb ALIAS web_stb)

# WebGL 2 is emscripten's own GL library, linked by the page.
add_library(web_gl INTERFACE)
add_library(OpenGL::GL ALIAS web_gl)

set(RECASTNAVIGATION_DEMO OFF CACHE BOOL "" FORCE)
set(RECASTNAVIGATION_TESTS OFF CACHE BOOL "" FORCE)
set(RECASTNAVIGATION_EXAMPLES OFF CACHE BOOL "" FORCE)
FetchContent_Declare(recastnavigation
  GIT_REPOSITORY https://github.com/recastnavigation/recastnavigation.git
  GIT_TAG e75adf86f91eb3082220085e42dda62679f9a3ea)
FetchContent_MakeAvailable(recastnavigation)
# As on desktop, the crowd library brings the navmesh and its builder along.
foreach(lib Recast Detour DetourCrowd)
  target_compile_options(${lib} PRIVATE -w)
  add_library(web_${lib} INTERFACE)
  add_library(Recast::${lib} ALIAS web_${lib})
endforeach()
set_target_properties(DetourTileCache DebugUtils PROPERTIES EXCLUDE_FROM_ALL TRUE)
target_link_libraries(web_Recast INTERFACE Recast)
target_link_libraries(web_Detour INTERFACE Detour Recast)
target_link_libraries(web_DetourCrowd INTERFACE DetourCrowd Detour Recast)

# The JSON reader reports a damaged file by exception: without them a bad save would stop
# the page instead of being set aside. WebAssembly's own exceptions, not the toolchain's
# JavaScript ones: those route every call that may throw through JavaScript, which made
# the whole game slower (every browser the page is tested in, and node, run them).
add_compile_options(-fwasm-exceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions)
# Copies and fills as single instructions (memory.copy, memory.fill) and sign extension in
# one: 2 % off the game hour under node. Every browser with WebAssembly's exceptions has
# both, so the page asks no more of a phone than it did.
add_compile_options(-mbulk-memory -msign-ext)
add_link_options(-mbulk-memory -msign-ext)
