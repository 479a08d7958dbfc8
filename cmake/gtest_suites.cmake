# Run by CTest before the tests of one GoogleTest executable: lists its tests
# (when the executable is newer than the last list) and registers one CTest
# test per test suite, "<executable>:<Suite>", which runs the suite's tests in
# one process with --gtest_filter=<Suite>.*. A test program of the sanitizer
# build takes about half a second to start, so a process per suite instead of
# per test saves most of the test step's time; GoogleTest still reports every
# test by name, and a failure shows the suite's whole output.
#
# Variables set by the include file that tavro_add_test generates:
#   TAVRO_EXE, TAVRO_TARGET, TAVRO_SUITES_FILE, TAVRO_WORKING_DIRECTORY,
#   TAVRO_ENVIRONMENT

# The suites that run longest (tens of seconds, the cell store's minutes
# under the sanitizers) start first: CTest starts tests of a higher COST
# first, so on a machine with few cores none of them is left to run alone at
# the end while the other cores idle. Seconds of a release and a sanitizer
# run on two cores.
set(long_suites
  "workbook_tests:XLSCellMMU=170"
  "workbook_tests:ReadXLSXKept=60"
  "workbook_tests:ReadXLSXRoundTrip=50"
  "workbook_tests:CellStoreRandom=45"
  "workbook_tests:WriteXLSX=40"
  "host_gui_tests:OrvanaWindow=37"
  "report_tests:ReportWorkbookFiles=32"
  "workbook_tests:ReadXLSXChartSheet=29"
  "workbook_tests:StructureOffice=28"
  "workbook_tests:DrawingObjects=26"
  "workbook_tests:ReadXLSXKeeps=22"
  "workbook_tests:XLinks=22"
  "workbook_tests:StructureTables=21"
  "workbook_tests:ReadXLSX=20"
  "grids_tests:GridExport=19"
  "host_api_tests:OrvanaProgram=18"
  "workbook_tests:FormatEditorCompaction=18"
  "workbook_tests:Evaluator=18")

if(NOT EXISTS "${TAVRO_EXE}")
  add_test("${TAVRO_TARGET}:NOT_BUILT" "${TAVRO_EXE}")
  return()
endif()

if("${TAVRO_EXE}" IS_NEWER_THAN "${TAVRO_SUITES_FILE}")
  execute_process(
    COMMAND "${TAVRO_EXE}" --gtest_list_tests
    WORKING_DIRECTORY "${TAVRO_WORKING_DIRECTORY}"
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE listing_errors
    RESULT_VARIABLE status
    TIMEOUT 120)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR
      "${TAVRO_EXE} --gtest_list_tests failed (${status}):\n${listing}${listing_errors}")
  endif()

  # The listing: a suite line "Suite." (typed and parameterised suites carry a
  # "  # TypeParam = ..." comment), then its tests, each indented.
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(content "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.( +#.*)?$")
      set(suite "${CMAKE_MATCH_1}")
      string(APPEND content
        "add_test([==[${TAVRO_TARGET}:${suite}]==] [==[${TAVRO_EXE}]==] [==[--gtest_filter=${suite}.*]==])\n"
        "set_tests_properties([==[${TAVRO_TARGET}:${suite}]==] PROPERTIES\n"
        "  WORKING_DIRECTORY [==[${TAVRO_WORKING_DIRECTORY}]==]\n"
        "  ENVIRONMENT [==[${TAVRO_ENVIRONMENT}]==])\n")
      foreach(entry IN LISTS long_suites)
        if(entry MATCHES "^${TAVRO_TARGET}:${suite}=([0-9]+)$")
          string(APPEND content
            "set_tests_properties([==[${TAVRO_TARGET}:${suite}]==] PROPERTIES COST ${CMAKE_MATCH_1})\n")
        endif()
      endforeach()
    endif()
  endforeach()
  file(WRITE "${TAVRO_SUITES_FILE}" "${content}")
endif()
include("${TAVRO_SUITES_FILE}")
