orv_add_test(omx_models_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/json_writer_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/json_reader_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/xml_reader_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/codec_round_trip_test.cpp
  LIBS omx_models)
