# Generates build_info.cpp with the short commit id of the checkout at every build
# (rewritten only when the id changes, so nothing rebuilds needlessly).
set(ORV_BUILD_INFO_CPP ${CMAKE_BINARY_DIR}/generated/build_info.cpp)
add_custom_target(orv_build_info_gen
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DOUTPUT=${ORV_BUILD_INFO_CPP}
          -P ${CMAKE_SOURCE_DIR}/cmake/WriteBuildInfo.cmake
  BYPRODUCTS ${ORV_BUILD_INFO_CPP}
  COMMENT "Reading the commit id")
add_library(orv_build_info STATIC ${ORV_BUILD_INFO_CPP})
add_dependencies(orv_build_info orv_build_info_gen)
target_include_directories(orv_build_info PUBLIC ${CMAKE_SOURCE_DIR})
