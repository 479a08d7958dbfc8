# Fuzz targets of the workbook engine: the streaming XML reader (with the
# simple DOM and the package documents on top of it) and the ZIP archive
# (with the OPC package on top of it). Seeds in corpus/<target>/.
tavro_add_fuzzer(workbook_xml_reader
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/workbook/xml_reader_fuzz.cpp
  DEPS tavro_workbook)
tavro_add_fuzzer(workbook_zip_reader
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/workbook/zip_reader_fuzz.cpp
  DEPS tavro_workbook)
