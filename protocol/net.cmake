# The socket class and the exchanges above the platform socket: reply wait,
# list refresh, read sequence, writes.
add_library(lanvero_protocol STATIC
  ${CMAKE_CURRENT_LIST_DIR}/CTavrix_NetSocket.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainWindowCore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BroadcastIpSetup.cpp
)
target_include_directories(lanvero_protocol PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(lanvero_protocol PUBLIC lanvero_protocol_core lanvero_strings lanvero_platform Qt6::Core)
