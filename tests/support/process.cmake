# Running the built program from tests: see process.h.
add_library(orv_test_process STATIC ${CMAKE_CURRENT_LIST_DIR}/process.cpp)
target_include_directories(orv_test_process PUBLIC ${PROJECT_SOURCE_DIR})
