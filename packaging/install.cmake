# What `make install` and the Debian package put below the prefix: the programs, their manual
# pages, the README and the demo base's description as an example.
include(GNUInstallDirs)

# Each program is installed once its target exists, so a new one needs no rule here; this file is
# included after the programs' targets are defined.
foreach(program veyomr veyomr-mkbase veyomr-export)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

# Compressed with -n, so the page carries no time stamp and builds of the same source match.
set(VEYOMR_MAN_PAGES veyomr.1 veyomr-mkbase.1 veyomr-export.1)
set(compressed_pages)
foreach(page IN LISTS VEYOMR_MAN_PAGES)
  set(source ${CMAKE_SOURCE_DIR}/man/${page})
  set(compressed ${CMAKE_BINARY_DIR}/man/${page}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND gzip -9 -n -c ${source} > ${compressed}
    DEPENDS ${source}
    VERBATIM)
  list(APPEND compressed_pages ${compressed})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${compressed_pages})
install(FILES ${compressed_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/demo/demo-base.txt DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
