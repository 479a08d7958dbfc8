# Benchmarks of the grids: the standard grid scrolled page by page beside the
# grid base; the tree grid over 100,000 nodes rebuilt and scrolled; the
# planning control drawn a screen at a time while scrolling.
if(TARGET tavro_grids)
  tavro_add_benchmark(grids_standard_grid_scroll_bench
                      SOURCES ${CMAKE_CURRENT_LIST_DIR}/grids_standard_grid_scroll.cpp
                      DEPS tavro_grids)
  tavro_add_benchmark(grids_tree_grid_bench
                      SOURCES ${CMAKE_CURRENT_LIST_DIR}/grids_tree_grid.cpp
                      DEPS tavro_grids)
  tavro_add_benchmark(grids_plan_bench
                      SOURCES ${CMAKE_CURRENT_LIST_DIR}/grids_plan.cpp
                      DEPS tavro_grids)
endif()
