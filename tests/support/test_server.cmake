# The scripted in-process HTTP(S) test server used by the client and end-to-end tests.
if(NOT TARGET PkgConfig::OPENSSL)
  pkg_check_modules(OPENSSL REQUIRED IMPORTED_TARGET GLOBAL openssl)
endif()
add_library(orv_test_server STATIC test_server.cpp)
target_include_directories(orv_test_server PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(orv_test_server PRIVATE PkgConfig::HTTPLIB PkgConfig::OPENSSL PUBLIC Threads::Threads)
