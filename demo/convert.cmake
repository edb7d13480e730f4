# Writes IN to OUT in ENCODING (IN is UTF-8), through a temporary file so that
# a failed conversion leaves no half-written file behind.
get_filename_component(folder "${OUT}" DIRECTORY)
file(MAKE_DIRECTORY "${folder}")
if(ENCODING STREQUAL "UTF-8")
  file(COPY_FILE "${IN}" "${OUT}.tmp")
else()
  execute_process(COMMAND "${ICONV}" -f UTF-8 -t "${ENCODING}" "${IN}"
                  OUTPUT_FILE "${OUT}.tmp" ERROR_VARIABLE error RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    file(REMOVE "${OUT}.tmp")
    message(FATAL_ERROR "cannot convert ${IN} to ${ENCODING}: ${error}")
  endif()
endif()
file(RENAME "${OUT}.tmp" "${OUT}")
