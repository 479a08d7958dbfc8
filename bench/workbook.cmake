# Benchmarks of the workbook engine: the cell store (storing and iterating a
# large sheet), the package layer (XML writer and deflate throughput), the
# formula codec (compiling and decoding the formulas of the test corpus) and
# the workbook API (filling a report-sized sheet with values and formats),
# saving and reading a report workbook against peers.
if(TARGET tavro_workbook)
  foreach(what cells package formulas api numbers)
    tavro_add_benchmark(workbook_${what}_bench
      SOURCES ${CMAKE_CURRENT_LIST_DIR}/workbook_${what}.cpp DEPS tavro_workbook)
  endforeach()
  # The package benchmark also measures libdeflate, a whole-buffer deflater,
  # where it is installed (Debian's libdeflate-dev).
  find_library(LIBDEFLATE_LIBRARY deflate)
  find_path(LIBDEFLATE_INCLUDE libdeflate.h)
  if(LIBDEFLATE_LIBRARY AND LIBDEFLATE_INCLUDE)
    target_link_libraries(workbook_package_bench PRIVATE ${LIBDEFLATE_LIBRARY})
    target_compile_definitions(workbook_package_bench PRIVATE TAVRO_BENCH_LIBDEFLATE)
  endif()
  # The peer writer of the save benchmark: Debian's libxlsxwriter.
  find_library(XLSXWRITER_LIBRARY xlsxwriter)
  if(XLSXWRITER_LIBRARY)
    tavro_add_benchmark(workbook_write_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/workbook_write.cpp
                        DEPS tavro_workbook ${XLSXWRITER_LIBRARY} ${CMAKE_DL_LIBS})
    # The benchmark sets the peer's zlib level through its own deflateInit2_,
    # which the libraries' calls reach only when the executable exports it.
    target_link_options(workbook_write_bench PRIVATE "LINKER:--export-dynamic-symbol=deflateInit2_")
    # The reader against openpyxl on a report libxlsxwriter wrote. The
    # benchmark loads libxlsxwriter itself while it writes the workbook, so
    # that the engine's timed child process starts without it.
    tavro_add_benchmark(workbook_read_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/workbook_read.cpp
                        DEPS tavro_workbook ${CMAKE_DL_LIBS})
    target_compile_definitions(workbook_read_bench
                               PRIVATE TAVRO_XLSXWRITER_LIBRARY="${XLSXWRITER_LIBRARY}")
  endif()
endif()
