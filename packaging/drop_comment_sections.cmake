# Run by CPack on the staged files before it packs them: drops the .comment section of each
# program in bin/.
file(GLOB drels_programs LIST_DIRECTORIES false
     ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/bin/*)
if(NOT drels_programs)
  message(FATAL_ERROR "No programs in ${CPACK_TEMPORARY_INSTALL_DIRECTORY}"
                      "${CPACK_PACKAGING_INSTALL_PREFIX}/bin to drop the .comment section of")
endif()
foreach(program IN LISTS drels_programs)
  if(NOT IS_SYMLINK ${program})
    execute_process(COMMAND ${CPACK_DRELS_OBJCOPY} --remove-section=.comment ${program}
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
