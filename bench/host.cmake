# The stand-in host: loading IFC models (speed and peak memory).
if(TARGET tavro_host)
  tavro_add_benchmark(host_load_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/host_load.cpp ${CMAKE_CURRENT_LIST_DIR}/host_scaled_model.cpp
    DEPS tavro_host)
endif()
