# The stand-in host's STEP reader and model builder.
if(TARGET tavro_host)
  tavro_add_fuzzer(host_step_fuzzer SOURCES ${CMAKE_CURRENT_LIST_DIR}/host_step_fuzzer.cpp DEPS tavro_host)
endif()
