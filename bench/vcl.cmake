# Benchmarks of the VCL layer: painting grid-like cells through the canvas,
# and scrolling the grid base page by page.
if(TARGET tavro_vcl_graphics)
  tavro_add_benchmark(vcl_grid_paint_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/vcl_grid_paint.cpp
                      DEPS tavro_vcl_graphics)
endif()
if(TARGET tavro_vcl_grid)
  tavro_add_benchmark(vcl_grid_scroll_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/vcl_grid_scroll.cpp
                      DEPS tavro_vcl_grid)
endif()
