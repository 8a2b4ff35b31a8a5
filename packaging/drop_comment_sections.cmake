# Run by CPack on the staged files before it packs them: drops the .comment section of each
# program in bin/ and of each screen saver in XScreenSaver's folder of savers.
set(drels_staged ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
file(GLOB drels_programs LIST_DIRECTORIES false ${drels_staged}/bin/*)
file(GLOB drels_savers LIST_DIRECTORIES false ${drels_staged}/libexec/xscreensaver/*)
if(NOT drels_programs OR NOT drels_savers)
  message(FATAL_ERROR "No programs in ${drels_staged}/bin or no savers in "
                      "${drels_staged}/libexec/xscreensaver to drop the .comment section of")
endif()
list(APPEND drels_programs ${drels_savers})
foreach(program IN LISTS drels_programs)
  if(NOT IS_SYMLINK ${program})
    execute_process(COMMAND ${CPACK_DRELS_OBJCOPY} --remove-section=.comment ${program}
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
