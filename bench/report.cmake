# Benchmarks of the report model, over one synthetic model.
tavro_add_benchmark(report_selector_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/report_selector.cpp ${CMAKE_CURRENT_LIST_DIR}/report_synthetic_model.cpp
  DEPS tavro_report)
tavro_add_benchmark(report_build_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/report_build.cpp ${CMAKE_CURRENT_LIST_DIR}/report_synthetic_model.cpp
  DEPS tavro_report)
tavro_add_benchmark(report_export_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/report_export.cpp ${CMAKE_CURRENT_LIST_DIR}/report_synthetic_model.cpp
  DEPS tavro_report_excel)
