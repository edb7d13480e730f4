# The name the loader knows a shared library by (its SONAME, "libxml2.so.2"),
# for libraries the programs load only when a command first needs them: their
# start-up then costs nothing for commands that never use them. The name is
# read from the library found at configure time; a cache variable of that
# name (-DPARAMSET_LIBXML2_SONAME=...) sets it where it cannot be read.
function(paramset_soname variable library_file)
  if(${variable})
    return()
  endif()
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
    message(FATAL_ERROR "Cannot read the SONAME of ${library_file}; "
                        "give it with -D${variable}=<name>")
  endif()
  set(${variable} "${name}" CACHE STRING "The name ${library_file} is loaded by")
endfunction()
