# Fuzz targets of the base library's interpreter and byte buffer readers.
tavro_add_fuzzer(interpreter_fuzzer SOURCES ${CMAKE_CURRENT_LIST_DIR}/base/interpreter_fuzzer.cpp
                 DEPS tavro_base)
tavro_add_fuzzer(buffer_read_fuzzer SOURCES ${CMAKE_CURRENT_LIST_DIR}/base/buffer_read_fuzzer.cpp
                 DEPS tavro_base)
