# Fuzz target of the base library's XML tree reader and the settings reading
# built on it.
tavro_add_fuzzer(xml_fuzzer SOURCES ${CMAKE_CURRENT_LIST_DIR}/base/xml_fuzzer.cpp DEPS tavro_base)
