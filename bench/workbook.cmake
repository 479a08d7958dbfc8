# Benchmarks of the workbook engine: the cell store (storing and iterating a
# large sheet), the package layer (XML writer and deflate throughput), the
# formula codec (compiling and decoding the formulas of the test corpus) and
# the workbook API (filling a report-sized sheet with values and formats),
# saving and reading a report workbook against peers.
if(TARGET tavro_workbook)
  foreach(what cells package formulas api)
    tavro_add_benchmark(workbook_${what}_bench
      SOURCES ${CMAKE_CURRENT_LIST_DIR}/workbook_${what}.cpp DEPS tavro_workbook)
  endforeach()
  # The peer writer of the save benchmark: Debian's libxlsxwriter.
  find_library(XLSXWRITER_LIBRARY xlsxwriter)
  if(XLSXWRITER_LIBRARY)
    tavro_add_benchmark(workbook_write_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/workbook_write.cpp
                        DEPS tavro_workbook ${XLSXWRITER_LIBRARY})
    # The reader against openpyxl on a report libxlsxwriter wrote.
    tavro_add_benchmark(workbook_read_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/workbook_read.cpp
                        DEPS tavro_workbook ${XLSXWRITER_LIBRARY})
  endif()
endif()
