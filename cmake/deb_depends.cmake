# Run by cpack for a .deb (cmake/cpack_generator.cmake). A cross build cannot run
# dpkg-shlibdeps, which needs the target's own libraries installed, so the package's Depends
# come from what the programs ask of each shared library: the version nodes objdump lists
# under "Version References". A node maps to the package version that first had it, from the
# symbols file of the target's cross package when Debian ships one, else of this machine's
# package (the nodes are the same on every architecture); glibc names its nodes by its own
# versions.
if(NOT CPACK_TARVICK_DEB_DEPENDS)
  return()
endif()

# In the order dpkg-shlibdeps gives them.
set(libraries "libc.so.6=libc6" "libgcc_s.so.1=libgcc-s1" "libstdc++.so.6=libstdc++6")

function(node_version package node out)
  file(GLOB symbols /var/lib/dpkg/info/${package}-${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}-cross.symbols
                    /var/lib/dpkg/info/${package}:*.symbols)
  foreach(f IN LISTS symbols)
    file(STRINGS ${f} hit REGEX "^ ${node}@${node} ")
    if(hit)
      string(REGEX REPLACE "^ [^ ]+ ([^ ]+).*" "\\1" v "${hit}")
      set(${out} ${v} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  if(node MATCHES "^GLIBC_([0-9.]+)$")
    set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
    return()
  endif()
  message(FATAL_ERROR "deb_depends: no package version known for ${package} node ${node}")
endfunction()

# Newest of two Debian versions, by dpkg's own rules.
function(newer a b out)
  execute_process(COMMAND dpkg --compare-versions "${a}" gt "${b}" RESULT_VARIABLE r)
  if(r EQUAL 0)
    set(${out} ${a} PARENT_SCOPE)
  else()
    set(${out} ${b} PARENT_SCOPE)
  endif()
endfunction()

set(depends "")
foreach(pair IN LISTS libraries)
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 soname)
  list(GET pair 1 package)
  set(min "")
  foreach(program IN LISTS CPACK_TARVICK_PROGRAMS)
    execute_process(COMMAND ${CPACK_TARVICK_OBJDUMP} -p ${program} OUTPUT_VARIABLE dump
                    RESULT_VARIABLE r)
    if(NOT r EQUAL 0)
      message(FATAL_ERROR "deb_depends: ${CPACK_TARVICK_OBJDUMP} -p ${program} failed")
    endif()
    # The nodes required from this library: the lines after its "required from" heading, up
    # to the next heading.
    string(FIND "${dump}" "  required from ${soname}:\n" at)
    set(nodes "")
    if(at GREATER_EQUAL 0)
      string(SUBSTRING "${dump}" ${at} -1 block)
      string(REGEX REPLACE "^  required from [^\n]*\n" "" block "${block}")
      string(REGEX REPLACE "\n  [^ ].*" "" block "${block}")
      string(REGEX MATCHALL "[A-Z]+_[0-9][0-9.]*" nodes "${block}")
    endif()
    foreach(node IN LISTS nodes)
      node_version(${package} ${node} v)
      if(min)
        newer(${v} ${min} min)
      else()
        set(min ${v})
      endif()
    endforeach()
  endforeach()
  if(min)
    list(APPEND depends "${package} (>= ${min})")
  endif()
endforeach()
list(JOIN depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
