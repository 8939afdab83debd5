# Run by cpack before it packs a .deb (CPACK_PRE_BUILD_SCRIPTS), in the tree it is about to pack:
# adds what Debian asks of every package and a plain install does without. The manual pages
# are compressed; the machine-readable copyright file, made from LICENSE so that the licence
# text is kept once, takes the place of LICENSE; docs/debian/changelog becomes
# changelog.Debian.gz, beside the upstream CHANGELOG.md as changelog.gz. gzip -n leaves out
# the name and time, so two packs from the same tree give the same bytes.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

set(root ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
set(doc ${root}/share/doc/${CPACK_PACKAGE_NAME})
set(source ${CPACK_TARVICK_SOURCE_DIR})

function(gzip_file path)
  execute_process(COMMAND gzip -9 -n -f ${path} RESULT_VARIABLE r)
  if(NOT r EQUAL 0)
    message(FATAL_ERROR "deb_files: gzip ${path} failed")
  endif()
endfunction()

file(GLOB pages ${root}/share/man/man1/*.1 ${root}/share/man/man5/*.5)
foreach(page IN LISTS pages)
  gzip_file(${page})
endforeach()

# The copyright file: the LICENSE's copyright line, then its text, each line indented by one
# blank and an empty line written as " .".
file(STRINGS ${source}/LICENSE lines)
set(copyright "")
set(text "")
foreach(line IN LISTS lines)
  if(line MATCHES "^Copyright \\(c\\) (.*)$")
    set(copyright ${CMAKE_MATCH_1})
  elseif(copyright)
    if(line STREQUAL "")
      string(APPEND text " .\n")
    else()
      string(APPEND text " ${line}\n")
    endif()
  endif()
endforeach()
string(REGEX REPLACE "^ \\.\n" "" text "${text}")
file(WRITE ${doc}/copyright
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: ${CPACK_PACKAGE_NAME}\n"
  "\n"
  "Files: *\n"
  "Copyright: ${copyright}\n"
  "License: ISC\n"
  "${text}")

file(REMOVE ${doc}/LICENSE)

file(READ ${source}/docs/debian/changelog changelog)
string(CONFIGURE "${changelog}" changelog @ONLY)
file(WRITE ${doc}/changelog.Debian "${changelog}")
gzip_file(${doc}/changelog.Debian)
file(COPY_FILE ${source}/CHANGELOG.md ${doc}/changelog)
gzip_file(${doc}/changelog)

# A static build's programs are static on purpose: the armhf package must run on the ARMv6
# Raspberry Pis, for which Debian builds no libraries. lintian asks for the reason next to the
# override.
if(CPACK_TARVICK_STATIC)
  set(overrides "# Static on purpose, to run on every system of its architecture: the armhf ones\n\
# on the ARMv6 Raspberry Pi 1 and Zero as well, for whose CPU Debian builds no libraries.\n")
  foreach(program IN LISTS CPACK_TARVICK_PROGRAMS)
    get_filename_component(name ${program} NAME)
    string(APPEND overrides "${CPACK_PACKAGE_NAME}: statically-linked-binary [usr/bin/${name}]\n")
  endforeach()
  file(WRITE ${root}/share/lintian/overrides/${CPACK_PACKAGE_NAME} "${overrides}")
endif()
