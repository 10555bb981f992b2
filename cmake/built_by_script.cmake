# The folder that a script of ours prints once it has built a library from Debian's sources,
# for a system that Debian builds none for (scripts/windows-*, scripts/web-*); the configure
# stops where the script could not build it.
function(marupo_folder_built_by script variable)
  execute_process(COMMAND sh ${PROJECT_SOURCE_DIR}/scripts/${script}
    OUTPUT_VARIABLE folder OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE built)
  if(NOT built EQUAL 0)
    message(FATAL_ERROR "scripts/${script} could not build its library; it said why above")
  endif()
  set(${variable} ${folder} PARENT_SCOPE)
endfunction()
