# Our own code builds with the warnings on; third-party headers are system
# includes and stay out of it. Warnings are errors only where we ask for it
# (our scripts do): a packager's compiler may warn where ours does not.
option(PARAMSET_WERROR "Treat warnings in our own code as errors" OFF)
function(paramset_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
    -Wnon-virtual-dtor -Wcast-align -Wunused -Woverloaded-virtual)
  if(PARAMSET_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # GCC 12 at -O3 reports overlapping copies inside std::string assignments
  # that cannot overlap (its bug 105329); whether it does depends on inlining
  # anywhere in the unit, so any header change can set it off.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
endfunction()

# A shared library of ours: symbols hidden unless marked, the symbols of the
# static libraries inside it kept inside, and no undefined symbol left for the
# loader to find missing. Instrumented builds take the sanitizer runtime from
# the executable, so they cannot make that last check.
function(paramset_shared_library target)
  target_link_options(${target} PRIVATE -Wl,--exclude-libs,ALL)
  if(NOT PARAMSET_SANITIZE AND NOT PARAMSET_FUZZ)
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
  set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  paramset_warnings(${target})
endfunction()

# A static library of the module's windows and controls (Qt Widgets), over the
# core: moc on, symbols hidden, our warnings.
function(paramset_widget_library target)
  add_library(${target} STATIC ${ARGN})
  target_link_libraries(${target} PUBLIC paramset_core paramset_qtplatform Qt6::Widgets)
  set_target_properties(${target} PROPERTIES AUTOMOC ON CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  paramset_warnings(${target})
endfunction()
