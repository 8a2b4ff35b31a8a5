# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64-posix): the
# POSIX thread model, whose libstdc++ has std::thread and std::mutex.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(DRELS_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_CXX_COMPILER ${DRELS_MINGW_PREFIX}-g++-posix)
set(CMAKE_C_COMPILER ${DRELS_MINGW_PREFIX}-gcc-posix)
set(CMAKE_RC_COMPILER ${DRELS_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${DRELS_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One file to ship each: the C and C++ run-time libraries and the thread library linked in,
# nothing needed beside the system's own DLLs.
# No time stamp in the files' headers: two builds of one source give the same bytes.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--no-insert-timestamp")
# The files shipped carry no symbols.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")
