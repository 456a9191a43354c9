# Fetches the pinned npm packages of the resource tree, each unpacked on its
# own: <DEST>/<name>@<version>/package/... . Only the release tarballs are
# fetched (npm pack), never their Node dependencies: the pages need the
# browser files inside them, and one package may be wanted at several
# versions (jQuery).
# Run as: cmake -DNPM=<npm> -DDEST=<dir> -DPACKAGES=<name@version;...> -DSTAMP=<file> -P npm.cmake
set(_tarballs "${DEST}/tarballs")
file(MAKE_DIRECTORY "${_tarballs}")
foreach(_spec IN LISTS PACKAGES)
  if(NOT _spec MATCHES "^[a-z0-9][a-z0-9._-]*@[0-9]+\\.[0-9]+\\.[0-9]+$")
    message(FATAL_ERROR "npm package ${_spec} is not pinned as name@x.y.z")
  endif()
  set(_dir "${DEST}/${_spec}")
  if(EXISTS "${_dir}/package/package.json")
    continue()
  endif()
  execute_process(COMMAND "${NPM}" pack "${_spec}" --pack-destination "${_tarballs}" --silent
                  WORKING_DIRECTORY "${_tarballs}"
                  OUTPUT_VARIABLE _out
                  RESULT_VARIABLE _rc)
  string(STRIP "${_out}" _out)
  string(REGEX REPLACE ".*\n" "" _tgz "${_out}")
  if(NOT _rc EQUAL 0 OR NOT EXISTS "${_tarballs}/${_tgz}")
    message(FATAL_ERROR "npm pack ${_spec} failed (${_rc}): ${_out}")
  endif()
  # Unpacked beside and moved in place, so a broken run leaves no half tree.
  file(REMOVE_RECURSE "${_dir}.part")
  file(ARCHIVE_EXTRACT INPUT "${_tarballs}/${_tgz}" DESTINATION "${_dir}.part")
  if(NOT EXISTS "${_dir}.part/package/package.json")
    message(FATAL_ERROR "${_tgz} holds no package/package.json")
  endif()
  file(REMOVE_RECURSE "${_dir}")
  file(RENAME "${_dir}.part" "${_dir}")
endforeach()
file(TOUCH "${STAMP}")
