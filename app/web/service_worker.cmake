# Writes the site's service worker (sw.js, from sw.js.in) once the site's files are built: the
# list of files it keeps and the build's version, a hash of their names and contents and of the
# worker's own code, so that any change to any of them makes a new version and a new cache.
#   cmake -DSITE=<folder> -DFILES=<a,b,...> -DTEMPLATE=<sw.js.in> -P service_worker.cmake
foreach(variable SITE FILES TEMPLATE)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "service_worker.cmake needs -D${variable}=...")
  endif()
endforeach()

string(REPLACE "," ";" files "${FILES}")
set(digests "")
set(DRELS_SITE_FILES "")
foreach(file IN LISTS files)
  if(NOT EXISTS "${SITE}/${file}")
    message(FATAL_ERROR "service_worker.cmake: ${SITE}/${file} is missing")
  endif()
  file(SHA256 "${SITE}/${file}" digest)
  string(APPEND digests "${file} ${digest}\n")
  if(DRELS_SITE_FILES)
    string(APPEND DRELS_SITE_FILES ", ")
  endif()
  string(APPEND DRELS_SITE_FILES "'${file}'")
endforeach()
# The worker's own code is part of the build too.
file(SHA256 "${TEMPLATE}" digest)
string(APPEND digests "sw.js ${digest}\n")
string(SHA256 version "${digests}")
string(SUBSTRING "${version}" 0 16 DRELS_SITE_VERSION)
# Written beside and then renamed, so that a server never hands out half a worker.
configure_file("${TEMPLATE}" "${SITE}/sw.js.tmp" @ONLY)
file(RENAME "${SITE}/sw.js.tmp" "${SITE}/sw.js")
