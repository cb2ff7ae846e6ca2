# Read by cpack before it packs: the time every archive entry gets.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} ${CPACK_LANVERO_SOURCE_DATE_EPOCH})
endif()
