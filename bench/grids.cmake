# Benchmarks of the grids: the standard grid scrolled page by page beside the
# grid base, and the planning control drawn a screen at a time while scrolling.
if(TARGET tavro_grids)
  tavro_add_benchmark(grids_standard_grid_scroll_bench
                      SOURCES ${CMAKE_CURRENT_LIST_DIR}/grids_standard_grid_scroll.cpp
                      DEPS tavro_grids)
  tavro_add_benchmark(qv_plan_bench
                      SOURCES ${CMAKE_CURRENT_LIST_DIR}/qv_plan.cpp
                      DEPS tavro_grids)
endif()
