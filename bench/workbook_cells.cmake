# The workbook engine's cell store: storing and iterating a large sheet.
if(TARGET tavro_workbook)
  tavro_add_benchmark(workbook_cells SOURCES ${CMAKE_CURRENT_LIST_DIR}/workbook_cells.cpp
                      DEPS tavro_workbook)
endif()
