# The name the loader knows a shared library by (its SONAME, "libxml2.so.2"),
# for libraries the programs load only when a command first needs them: their
# start-up then costs nothing for commands that never use them.
function(paramset_soname variable library_file)
  get_filename_component(file "${library_file}" REALPATH)
  set(name "")
  if(CMAKE_OBJDUMP)
    execute_process(COMMAND "${CMAKE_OBJDUMP}" -p "${file}" OUTPUT_VARIABLE dump
      ERROR_QUIET RESULT_VARIABLE failed)
    if(NOT failed AND dump MATCHES "SONAME[ \t]+([^ \t\r\n]+)")
      set(name "${CMAKE_MATCH_1}")
    endif()
  endif()
  if(NOT name)
    get_filename_component(name "${library_file}" NAME)
  endif()
  set(${variable} "${name}" PARENT_SCOPE)
endfunction()
