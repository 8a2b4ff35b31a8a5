# The flags Debian builds its packages with, as dpkg-buildflags gives them (and as debhelper
# hands them to CMake): CPPFLAGS and CXXFLAGS for the compiler, LDFLAGS for the linker. Every
# hardening feature is on unless DEB_BUILD_MAINT_OPTIONS says otherwise: stack protector,
# _FORTIFY_SOURCE, format checks, read-only relocations and immediate binding. They are taken
# anew at every configure and added to this build's flags only, never to the cache, so that a
# cache edited by hand keeps its meaning. Run in the source directory, dpkg-buildflags maps the
# source paths in the debug information to "." so that the binaries do not depend on where the
# tree was built.
find_program(DRELS_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED
             DOC "Debian's dpkg-buildflags (package dpkg-dev)")
if(DEFINED ENV{DEB_BUILD_MAINT_OPTIONS})
  set(drels_maint_options "$ENV{DEB_BUILD_MAINT_OPTIONS}")
else()
  set(drels_maint_options hardening=+all)
endif()

function(drels_dpkg_buildflag name out)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=${drels_maint_options}
            ${DRELS_DPKG_BUILDFLAGS} --get ${name}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE flags
    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  set(${out} "${flags}" PARENT_SCOPE)
endfunction()

drels_dpkg_buildflag(CPPFLAGS drels_cppflags)
drels_dpkg_buildflag(CXXFLAGS drels_cxxflags)
drels_dpkg_buildflag(LDFLAGS drels_ldflags)
string(APPEND CMAKE_CXX_FLAGS " ${drels_cppflags} ${drels_cxxflags}")
foreach(kind EXE SHARED MODULE)
  string(APPEND CMAKE_${kind}_LINKER_FLAGS " ${drels_ldflags}")
endforeach()
message(STATUS "Debian build flags (${drels_maint_options}): ${drels_cppflags} ${drels_cxxflags}; "
               "linker: ${drels_ldflags}")
