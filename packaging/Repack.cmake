# Run by cpack after it packed. CPack's Installed-Size counts a symbolic link as a
# copy of its target (eight edition links, eight copies of the window program),
# and its strip keeps the compiler's .comment note. Each package is unpacked, its
# programs stripped of the notes as dh_strip does, given the size of its files and
# links, and packed again by dpkg-deb, with every time set to SOURCE_DATE_EPOCH and
# the modes independent of the umask.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  set(dir ${deb}.d)
  file(REMOVE_RECURSE ${dir})
  execute_process(COMMAND dpkg-deb -R ${deb} ${dir} COMMAND_ERROR_IS_FATAL ANY)
  set(bytes 0)
  set(stripped)
  file(GLOB_RECURSE entries LIST_DIRECTORIES false ${dir}/*)
  foreach(entry IN LISTS entries)
    if(NOT IS_SYMLINK ${entry} AND NOT entry MATCHES "^${dir}/DEBIAN/")
      file(READ ${entry} magic LIMIT 4 HEX)
      if(magic STREQUAL "7f454c46")
        execute_process(COMMAND strip --remove-section=.comment --remove-section=.note ${entry}
          COMMAND_ERROR_IS_FATAL ANY)
        list(APPEND stripped ${entry})
      endif()
    endif()
  endforeach()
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
  # The stripped programs' sums, in md5sums' own order.
  file(READ ${dir}/DEBIAN/md5sums sums)
  foreach(entry IN LISTS stripped)
    file(RELATIVE_PATH path ${dir} ${entry})
    file(MD5 ${entry} md5)
    string(REGEX REPLACE "[0-9a-f]+  ${path}\n" "${md5}  ${path}\n" sums "${sums}")
  endforeach()
  file(WRITE ${dir}/DEBIAN/md5sums "${sums}")
  math(EXPR kib "(${bytes} + 1023) / 1024")
  file(READ ${dir}/DEBIAN/control control)
  string(REGEX REPLACE "Installed-Size: [0-9]+" "Installed-Size: ${kib}" control "${control}")
  file(WRITE ${dir}/DEBIAN/control "${control}")
  # Modes as a package wants them whatever the builder's umask: folders and
  # programs 0755, every other file 0644.
  execute_process(COMMAND chmod -R u=rwX,go=rX ${dir} COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND find ${dir} -exec touch -h -d @$ENV{SOURCE_DATE_EPOCH} {} +
    COMMAND_ERROR_IS_FATAL ANY)
  # One compressor thread: the same archive whatever the machine's cores.
  execute_process(COMMAND dpkg-deb --root-owner-group -Zxz --threads-max=1 --build ${dir} ${deb}
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${dir})
endforeach()
