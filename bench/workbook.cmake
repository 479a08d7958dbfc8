# Benchmarks of the workbook engine: the cell store (storing and iterating a
# large sheet), the package layer (XML writer and deflate throughput) and the
# formula codec (compiling and decoding the formulas of the test corpus).
if(TARGET tavro_workbook)
  tavro_add_benchmark(workbook_cells_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/workbook_cells.cpp
                      DEPS tavro_workbook)
  tavro_add_benchmark(workbook_package_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/workbook_package.cpp
                      DEPS tavro_workbook)
  tavro_add_benchmark(workbook_formulas_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/workbook_formulas.cpp
                      DEPS tavro_workbook)
endif()
