# Run by cpack as it starts a generator (CPACK_PROJECT_CONFIG_FILE): what the .deb and the
# static tarball make differently of the same install tree. The source tarball, whose
# configuration installs no project, is left as it is.
if(NOT CPACK_INSTALL_CMAKE_PROJECTS)
  return()
endif()
if(CPACK_GENERATOR STREQUAL "DEB")
  include(${CMAKE_CURRENT_LIST_DIR}/deb_depends.cmake)
elseif(CPACK_GENERATOR STREQUAL "TGZ")
  # A tarball for any Linux is only as good as its programs' independence of the system.
  if(NOT CPACK_TARVICK_STATIC)
    message(FATAL_ERROR "The tarball for any Linux is packed from a static build: configure "
                        "it with -DTARVICK_STATIC=ON")
  endif()
  set(CPACK_PACKAGE_FILE_NAME
      ${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-linux-${CPACK_TARVICK_TARBALL_ARCH})
endif()
