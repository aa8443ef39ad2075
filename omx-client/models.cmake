# Wire records and their JSON/XML codecs.
add_library(omx_models STATIC
  ${CMAKE_CURRENT_LIST_DIR}/json_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/json_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/xml_reader.cpp)
target_include_directories(omx_models PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(omx_models PUBLIC orv_errors simdjson::simdjson pugixml::pugixml PRIVATE orv_text)
