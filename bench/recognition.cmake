# The scanner's decoder timed against zbar on the same frames; zbar is needed only here.
find_package(PkgConfig REQUIRED)
pkg_check_modules(ZBAR REQUIRED IMPORTED_TARGET zbar)
add_executable(recognition_bench recognition_bench.cpp recognition_samples.cpp
    recognition_samples.h)
target_include_directories(recognition_bench PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(recognition_bench PRIVATE kovira_camera Qt6::Gui benchmark::benchmark
    PkgConfig::ZBAR)
kovira_warnings(recognition_bench)
