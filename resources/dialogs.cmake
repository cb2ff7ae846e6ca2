# Dialog templates in German and English, as plain data over the dialog kit's
# template types.
add_library(lanvero_dialog_templates STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Dialog102.h
  ${CMAKE_CURRENT_LIST_DIR}/Dialog102.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Dialog140.h
  ${CMAKE_CURRENT_LIST_DIR}/Dialog140.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Dialog149.h
  ${CMAKE_CURRENT_LIST_DIR}/Dialog149.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Dialog152.h
  ${CMAKE_CURRENT_LIST_DIR}/Dialog152.cpp
)
target_include_directories(lanvero_dialog_templates PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(lanvero_dialog_templates PUBLIC lanvero_strings lanvero_dialogmodel)
