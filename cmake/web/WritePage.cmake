# Puts the page's own files beside the built game (cmake -DSOURCE=app/web/page
# -DPAGE=build-web/page -P WritePage.cmake) and writes the service worker with the list of
# files, each with its SHA-256 (the worker checks what it fetches against it), and a
# version made from their contents, so every change of any file is a new version for the
# browsers that have the old one. The page's address ('./') is index.html.
foreach(name index.html manifest.webmanifest)
  configure_file(${SOURCE}/${name} ${PAGE}/${name} COPYONLY)
endforeach()
set(files index.html manifest.webmanifest restaurant.js restaurant.wasm restaurant.data icon-192.png icon-512.png)
set(all "")
set(list "")
foreach(name ${files})
  if(NOT EXISTS ${PAGE}/${name})
    message(FATAL_ERROR "The page lacks ${name}")
  endif()
  file(SHA256 ${PAGE}/${name} hash)
  string(APPEND all "${name}:${hash}\n")
  if(name STREQUAL "index.html")
    string(APPEND list "['./', '${hash}'], ")
  endif()
  string(APPEND list "['${name}', '${hash}'], ")
endforeach()
file(READ ${SOURCE}/sw.js.in worker)
string(APPEND all "${worker}")
string(SHA256 version "${all}")
string(SUBSTRING ${version} 0 16 PAGE_VERSION)
string(REGEX REPLACE ", $" "" PAGE_FILES "${list}")
string(CONFIGURE "${worker}" worker @ONLY)
file(WRITE ${PAGE}/sw.js "${worker}")
