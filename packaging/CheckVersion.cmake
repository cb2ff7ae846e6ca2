# Fails unless every text that carries the version (and the release date) says
# VERSION (and DATE): the manuals' .TH lines, the AppStream release, the change
# log's newest entry, and `lanvero --version`.
function(expect what text pattern)
  if(NOT text MATCHES "${pattern}")
    message(SEND_ERROR "${what}: expected /${pattern}/ in:\n${text}")
  endif()
endfunction()

string(REPLACE "." "\\." v "${VERSION}")
foreach(page lanvero.1 lanvero-window.1 lanvero-gwsim.1)
  file(STRINGS ${GENERATED}/${page} th REGEX "^\\.TH ")
  expect(${page} "${th}" "^\\.TH [-A-Z]+ 1 \"${DATE}\" \"Lanvero ${v}\"")
endforeach()

file(READ ${GENERATED}/org.lanvero.lanvero.metainfo.xml metainfo)
string(REGEX MATCH "<release [^>]*>" newest "${metainfo}")
expect(metainfo "${newest}" "version=\"${v}\" date=\"${DATE}\"")

file(STRINGS ${GENERATED}/changelog entries REGEX "^lanvero |^ -- ")
list(GET entries 0 entry)
list(GET entries 1 signature)
expect(changelog "${entry}" "^lanvero \\(${v}\\) ")
execute_process(COMMAND date -u -d ${DATE} "+%a, %d %b %Y"
  OUTPUT_VARIABLE day OUTPUT_STRIP_TRAILING_WHITESPACE)
expect(changelog "${signature}" "  ${day} ")

execute_process(COMMAND ${CLI} --version OUTPUT_VARIABLE out RESULT_VARIABLE status)
expect("lanvero --version" "${status}:${out}" "^0:.*${v}")
