# Benchmarks of the report model.
tavro_add_benchmark(report_selector_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/report_selector.cpp
                    DEPS tavro_report)
