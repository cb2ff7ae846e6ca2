# Run by cpack after it packed: CPack's Installed-Size counts a symbolic link as a
# copy of its target (eight edition links, eight copies of the window program).
# Each package is unpacked, given the size of its files and links, and packed
# again by dpkg-deb, with every time set to SOURCE_DATE_EPOCH.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  set(dir ${deb}.d)
  file(REMOVE_RECURSE ${dir})
  execute_process(COMMAND dpkg-deb -R ${deb} ${dir} COMMAND_ERROR_IS_FATAL ANY)
  set(bytes 0)
  file(GLOB_RECURSE entries LIST_DIRECTORIES false ${dir}/*)
  foreach(entry IN LISTS entries)
    if(entry MATCHES "^${dir}/DEBIAN/")
      continue()
    endif()
    if(IS_SYMLINK ${entry})
      file(READ_SYMLINK ${entry} target)
      string(LENGTH "${target}" size)
    else()
      file(SIZE ${entry} size)
    endif()
    math(EXPR bytes "${bytes} + ${size}")
  endforeach()
  math(EXPR kib "(${bytes} + 1023) / 1024")
  file(READ ${dir}/DEBIAN/control control)
  string(REGEX REPLACE "Installed-Size: [0-9]+" "Installed-Size: ${kib}" control "${control}")
  file(WRITE ${dir}/DEBIAN/control "${control}")
  execute_process(COMMAND find ${dir} -exec touch -h -d @$ENV{SOURCE_DATE_EPOCH} {} +
    COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND dpkg-deb --root-owner-group -Zxz --build ${dir} ${deb}
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${dir})
endforeach()
