# The REST client core, its libcurl transport and the endpoint methods.
add_library(omx_client STATIC
  ${CMAKE_CURRENT_LIST_DIR}/configuration.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/client.cpp
  ${CMAKE_CURRENT_LIST_DIR}/api_default.cpp)
target_include_directories(omx_client PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(omx_client PUBLIC omx_models orv_errors PkgConfig::CURL PkgConfig::RE2)
