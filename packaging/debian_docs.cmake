# What Debian expects beside the program: the man page, both changelogs and a machine-readable
# copyright file, compressed as Debian compresses them (gzip -9n, so the bytes are reproducible).
find_program(ZINDRAV_GZIP gzip REQUIRED)
set(debian_docs ${CMAKE_CURRENT_BINARY_DIR}/debian_docs)

# The copyright file names every licence inside, with the texts the source tree carries.
function(zindrav_license_paragraph name text_file out_var)
  file(READ ${text_file} text)
  string(STRIP "${text}" text)
  # A licence text is a continuation field: each line indented, an empty line written as " .".
  string(REGEX REPLACE "\n[ \t]*\n" "\n.\n" text "${text}")
  string(REGEX REPLACE "\n[ \t]*\n" "\n.\n" text "${text}")
  string(REPLACE "\n" "\n " text "${text}")
  set(${out_var} "License: ${name}\n ${text}\n" PARENT_SCOPE)
endfunction()
file(READ debian/copyright.in copyright_head)
zindrav_license_paragraph(Expat ${PROJECT_SOURCE_DIR}/LICENSE expat)
zindrav_license_paragraph(Arphic-1999 ${PROJECT_SOURCE_DIR}/assets/fonts/ARPHICPL.TXT arphic)
file(CONFIGURE OUTPUT ${debian_docs}/copyright CONTENT "${copyright_head}${expat}\n${arphic}" @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  debian/copyright.in ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/assets/fonts/ARPHICPL.TXT)

configure_file(debian/changelog.in ${debian_docs}/changelog.Debian @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/CHANGELOG.md ${debian_docs}/changelog COPYONLY)
configure_file(zindrav.6 ${debian_docs}/zindrav.6 COPYONLY)

set(compressed)
foreach(doc changelog.Debian changelog zindrav.6)
  add_custom_command(OUTPUT ${debian_docs}/${doc}.gz
    COMMAND ${ZINDRAV_GZIP} -9nf -k ${debian_docs}/${doc}
    DEPENDS ${debian_docs}/${doc} VERBATIM)
  list(APPEND compressed ${debian_docs}/${doc}.gz)
endforeach()
add_custom_target(zindrav_debian_docs ALL DEPENDS ${compressed})

install(FILES ${debian_docs}/copyright ${debian_docs}/changelog.Debian.gz ${debian_docs}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${debian_docs}/zindrav.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES debian/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME zindrav)
