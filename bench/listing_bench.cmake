# Memory held while a very large listing is read and printed.
add_executable(orv_listing_bench ${CMAKE_CURRENT_LIST_DIR}/listing_bench.cpp)
target_include_directories(orv_listing_bench PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(orv_listing_bench PRIVATE orv_omx benchmark::benchmark)
