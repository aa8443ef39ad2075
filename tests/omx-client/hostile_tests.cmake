# Large and hostile replies through the real transport.
orv_add_test(omx_client_hostile_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/hostile_test.cpp
  LIBS omx_client orv_test_server)
