# Where `cmake --install` puts things (GNUInstallDirs), and the relative paths
# between them that the programs and libraries use at run time, so that an
# installed tree works under whatever prefix it is unpacked to.
#
#   bin/                       paramhost, paramset, paramset-channel
#   lib/<arch>/                libtessel.so.N, tessel.pc, cmake/Tessel/
#   lib/<arch>/paramset/       the settings module and the libraries beside it
#   include/                   paramset.h and the host library's headers
#   share/paramset/            the demo installation, a read-only template
include(GNUInstallDirs)

set(PARAMSET_MODULE_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/paramset)
set(PARAMSET_DATA_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/paramset)

# The path from one installed folder to another, both given relative to the
# prefix ("" is the prefix itself; absolute ones are taken as they are); "."
# when they are the same.
function(paramset_install_relative variable from to)
  foreach(end from to)
    if(IS_ABSOLUTE "${${end}}")
      set(${end}_full "${${end}}")
    else()
      set(${end}_full "/prefix/${${end}}")
    endif()
  endforeach()
  file(RELATIVE_PATH path "${from_full}" "${to_full}")
  string(REGEX REPLACE "/$" "" path "${path}")
  if(path STREQUAL "")
    set(path ".")
  endif()
  set(${variable} "${path}" PARENT_SCOPE)
endfunction()

paramset_install_relative(PARAMSET_BIN_TO_MODULE ${CMAKE_INSTALL_BINDIR} ${PARAMSET_MODULE_INSTALL_DIR})
paramset_install_relative(PARAMSET_BIN_TO_DATA ${CMAKE_INSTALL_BINDIR} ${PARAMSET_DATA_INSTALL_DIR})

# An installed binary finds libtessel relative to itself ($ORIGIN), never
# through a folder of the build machine. `folder` is where it is installed.
function(paramset_install_rpath target folder)
  paramset_install_relative(path ${folder} ${CMAKE_INSTALL_LIBDIR})
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/${path}")
endfunction()
