# Benchmarks of the base library.
tavro_add_benchmark(base_string_pool_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/base_string_pool.cpp
                    DEPS tavro_base)
tavro_add_benchmark(base_xml_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/base_xml.cpp DEPS tavro_base)
