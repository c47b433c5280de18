# Run by CPack once the files are staged, as Debian's own packaging tools would: strips the
# programs and adds the copyright file and the changelog, compressed like the manual pages.
set(staged "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${staged}/share/doc/veyomr")

file(GLOB programs "${staged}/bin/*")
execute_process(
  COMMAND strip --remove-section=.comment --remove-section=.note --strip-unneeded ${programs}
  RESULT_VARIABLE stripped)
if(NOT stripped EQUAL 0)
  message(FATAL_ERROR "strip failed: ${stripped}")
endif()
set(changelog "${CMAKE_CURRENT_LIST_DIR}/changelog")

# A version raised in CMakeLists.txt needs its entry, or the package would describe another one.
file(STRINGS "${changelog}" top LIMIT_COUNT 1)
if(NOT top MATCHES "^veyomr \\(${CPACK_PACKAGE_VERSION}\\) ")
  message(FATAL_ERROR "${changelog}: the first entry is not version ${CPACK_PACKAGE_VERSION}")
endif()

# The copyright file carries the licence's text as LICENSE words it; a change to one alone would
# ship a package that says something other than the source does.
function(licence_words file from out)
  file(READ "${file}" text)
  string(FIND "${text}" "${from}" start)
  if(start EQUAL -1)
    message(FATAL_ERROR "${file}: no \"${from}\"")
  endif()
  string(SUBSTRING "${text}" ${start} -1 text)
  string(REGEX REPLACE "\n \\.\n" "\n" text "${text}")
  string(REGEX REPLACE "[ \n]+" " " text "${text}")
  string(STRIP "${text}" text)
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
licence_words("${CMAKE_CURRENT_LIST_DIR}/../LICENSE" "Permission is hereby" source_licence)
licence_words("${CMAKE_CURRENT_LIST_DIR}/copyright" "Permission is hereby" package_licence)
if(NOT source_licence STREQUAL package_licence)
  message(FATAL_ERROR "packaging/copyright: its licence text is not the one of LICENSE")
endif()

set(readable OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(COPY "${CMAKE_CURRENT_LIST_DIR}/copyright" DESTINATION "${doc}" FILE_PERMISSIONS ${readable})
execute_process(COMMAND gzip -9 -n -c "${changelog}" OUTPUT_FILE "${doc}/changelog.gz"
                RESULT_VARIABLE gzipped)
if(NOT gzipped EQUAL 0)
  message(FATAL_ERROR "gzip of ${changelog} failed: ${gzipped}")
endif()
file(CHMOD "${doc}/changelog.gz" PERMISSIONS ${readable})
