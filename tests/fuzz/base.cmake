# Fuzz targets of the base library: the base64 decoder, the code-page
# converters and the parsers of numbers, dates and paths.
tavro_add_fuzzer(base64_fuzzer SOURCES ${CMAKE_CURRENT_LIST_DIR}/base/base64_fuzzer.cpp
                 DEPS tavro_base)
tavro_add_fuzzer(code_page_fuzzer SOURCES ${CMAKE_CURRENT_LIST_DIR}/base/code_page_fuzzer.cpp
                 DEPS tavro_base)
tavro_add_fuzzer(text_parse_fuzzer SOURCES ${CMAKE_CURRENT_LIST_DIR}/base/text_parse_fuzzer.cpp
                 DEPS tavro_base)
