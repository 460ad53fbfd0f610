# What a call costs in kovira-service, in-process and over loopback HTTP.
kovira_add_benchmark(server_bench SOURCES server_bench.cpp LIBS kovira_service kovira_test_support)
# kovira-service processes under load on a brand-sized database (scripts/bench-service).
add_executable(server_load_bench server_load_bench.cpp)
target_link_libraries(server_load_bench PRIVATE kovira_service kovira_test_support)
target_compile_definitions(server_load_bench
    PRIVATE KOVIRA_SERVICE_BINARY="$<TARGET_FILE:kovira-service>")
add_dependencies(server_load_bench kovira-service)
kovira_warnings(server_load_bench)
