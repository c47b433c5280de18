# `make deb`: the Debian package, made by CPack from the same install rules as `make install`,
# with /usr as the prefix. dpkg-shlibdeps works out the libraries it depends on.
set(VEYOMR_MAINTAINER "veyomr maintainers <maintainers@veyomr.example>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME veyomr)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen reader for Ondrel bulletin-board message bases")
# One string with its own line breaks: CPack neither wraps it nor takes separate strings apart.
set(CPACK_PACKAGE_DESCRIPTION "\
veyomr reads the message base of an Ondrel bulletin board in place, beside\n\
the board's own files: its conferences, the messages of each and their texts,\n\
in an 80 x 25 terminal. It can write the sysop's last-read pointer back and\n\
save a message to a text file. veyomr-mkbase builds a message base from a\n\
plain-text description, for trying the reader out. veyomr-export writes a\n\
board as mbox files, maildirs, a static web site, JSON Lines or a SQLite\n\
database with a full-text index.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VEYOMR_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION news)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The zones that veyomr-export --time-zone reads; everything else runs without them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS tzdata)
# Strips the programs and adds the copyright file and the changelog that Debian asks for.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/deb_extras.cmake)
include(CPack)
