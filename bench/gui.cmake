# Benchmarks of the plug-in's windows over the synthetic model of the report
# benchmarks: the objects page's counts, and the preview page's refresh and
# scrolling.
if(TARGET tavro_gui)
  tavro_add_benchmark(gui_selector_panel_bench
                      SOURCES ${CMAKE_CURRENT_LIST_DIR}/gui_selector_panel.cpp
                              ${CMAKE_CURRENT_LIST_DIR}/report_synthetic_model.cpp
                              ${PROJECT_SOURCE_DIR}/plugin_sdk/entry/plugin_exports.cpp
                      DEPS tavro_gui)
endif()
if(TARGET tavro_gui)
  tavro_add_benchmark(gui_preview_bench
                      SOURCES ${CMAKE_CURRENT_LIST_DIR}/gui_preview.cpp
                              ${CMAKE_CURRENT_LIST_DIR}/report_synthetic_model.cpp
                              ${PROJECT_SOURCE_DIR}/plugin_sdk/entry/plugin_exports.cpp
                      DEPS tavro_gui)
endif()
if(TARGET tavro_gui)
  tavro_add_benchmark(gui_typing_bench
                      SOURCES ${CMAKE_CURRENT_LIST_DIR}/gui_typing.cpp
                              ${CMAKE_CURRENT_LIST_DIR}/report_synthetic_model.cpp
                              ${PROJECT_SOURCE_DIR}/plugin_sdk/entry/plugin_exports.cpp
                      DEPS tavro_gui tavro_plugin)
endif()
