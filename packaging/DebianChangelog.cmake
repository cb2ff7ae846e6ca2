# The Debian change log, debian/changelog: the project's change log (made from
# changelog.in with project(VERSION) and the release date) with the Debian
# revision REVISION added to every entry's version. Writes OUT, or with CHECK
# fails unless OUT already says exactly that.
#   cmake -DCHANGELOG=<build>/packaging/changelog -DREVISION=1 -DOUT=debian/changelog [-DCHECK=ON] -P DebianChangelog.cmake
file(READ ${CHANGELOG} text)
string(REGEX REPLACE "(^|\n)lanvero \\(([^)]+)\\)" "\\1lanvero (\\2-${REVISION})" text "${text}")
if(CHECK)
  file(READ ${OUT} current)
  if(NOT current STREQUAL text)
    message(FATAL_ERROR "${OUT} is not the change log of this version with Debian revision "
      "${REVISION}; remake it with: cmake --build <build> --target debian_changelog")
  endif()
else()
  file(WRITE ${OUT} "${text}")
endif()
