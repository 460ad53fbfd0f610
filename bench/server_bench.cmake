# What a call costs in kovira-service, in-process and over loopback HTTP.
kovira_add_benchmark(server_bench SOURCES server_bench.cpp LIBS kovira_service)
