# Icons and row images, drawn as SVG and embedded as Qt resources.
set(LANVERO_ICON_FILES
  icons/program.svg
  icons/program16.svg
  icons/133.svg
  icons/134.svg
  icons/135.svg
  icons/136.svg
  icons/137.svg
  icons/139.svg
  icons/150.svg
  icons/153.svg
  icons/row0.svg
  icons/row1.svg
  icons/row2.svg
  icons/row3.svg
  icons/row4.svg
  icons/row5.svg
)

add_library(lanvero_resources_qt STATIC Icons.cpp Icons.h)
target_include_directories(lanvero_resources_qt PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(lanvero_resources_qt PUBLIC Qt6::Core Qt6::Gui Qt6::Svg)
# The target form links the resource objects into every user of the static
# library, so ":/icons/..." resolves without Q_INIT_RESOURCE.
qt_add_resources(lanvero_resources_qt lanvero_icons
  PREFIX "/icons"
  BASE icons
  FILES ${LANVERO_ICON_FILES}
)
