# The REST client: transport, request building and decoding, the endpoint methods.
orv_add_test(omx_client_test
  SOURCES transport_test.cpp client_test.cpp api_default_test.cpp
  LIBS omx_client orv_test_server)
