# Workbook package: XML writer and deflate throughput (see README.md).
if(TARGET tavro_workbook)
  tavro_add_benchmark(workbook_package
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/workbook_package.cpp
    DEPS tavro_workbook)
endif()
