# Benchmarks of the base library's XML engine.
tavro_add_benchmark(base_xml_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/base_xml.cpp DEPS tavro_base)
