# What the long ctest tests take, in seconds: ctest starts the costliest tests first (COST), so
# a long suite never starts late and runs alone at the end of the stage. A fresh clone has no
# timings of its own, so the order cannot come from ctest's cost data alone; tests not named here
# cost what ctest measured of them in this build folder (nothing, at first). Only the order
# matters: update the table when a suite grows or shrinks a lot, from a full `bash scripts/test`:
#   grep -E 'Test +#.*Passed' build/ctest.log | sed -E 's/.*: ([^ ]+) .* ([0-9.]+) sec/\2 \1/' | sort -rn
# Measured on a shared 8-core machine, 3 tests at a time, under load; every test of 3 s or more.
set(PELTA_TEST_COSTS
  documents.Users=59
  instrument.Exchange=40
  instrument.LateAnswer=32
  documents.DocumentDamage=31
  chart.ChartRandom=29
  app.Program=22
  fuzz_users=20
  app.OperatorData=20
  app.DefinitionEditingTest=20
  app.ViewLists=19
  app.LockedStates=19
  app.ViewInteraction=19
  instrument.LateStart=19
  app.DamagedDocuments=18
  app.Menus=17
  controls.Rows/CellFixture=14
  app.EveryOutput/PrintedTexts=26
  app.CouponEditingTest=11
  app.CriteriaDlgTest=11
  app.PostedCommands=11
  app.FrameDialogs=11
  app.ViewDisplay=10
  controls.Moves/PopupKeysTest=9
  app.DialogLayout=9
  app.Exports=8
  app.UsersDialog=11
  app.TestFlow=8
  chart.ChartDialogs=7
  app.PrintedReports=7
  app.Bench=6
  app.BenchType0=6
  instrument.InstrumentFaults=6
  app.MainRoad=6
  fuzz_chart=6
  controls.ComboFixture=6
  app.CalibrateDialog=6
  app.BenchType1=5
  app.ViewChartGestures=5
  controls.Rows/EitherList=5
  app.BenchType2=5
  app.PrintPreview=5
  instrument.CalStorage=5
  instrument.EndOfCable=5
  app.SecondCopy=5
  controls.OwnerDataList=4
  controls.PropTreeItemValues=4
  app.ViewPanes=4
  app.LoginDialog=4
  scripts.BenchChecksWhatItWrites=4
  platform.BenchInstrument=4
  fuzz_calpages=4
  instrument.ProcessingIdentityTest=4
  app.GraphPage=3
  chart.ChartLimits=3
  instrument.SimInstrumentTest=3
  app.Skeleton=3
  app.WholeJobTest=3)

# Gives each of the tests <names...> that the table names its cost. Used where tests are added:
# by CMakeLists.txt and, for the GoogleTest suites, by GTestSuitesDiscover.cmake when ctest starts.
function(pelta_set_test_costs)
  # (No if(IN_LIST): ctest reads its test files without the project's policies.)
  foreach(entry IN LISTS PELTA_TEST_COSTS)
    if(entry MATCHES "^(.+)=([0-9]+)$")
      list(FIND ARGN "${CMAKE_MATCH_1}" at)
      if(NOT at EQUAL -1)
        set_tests_properties("${CMAKE_MATCH_1}" PROPERTIES COST ${CMAKE_MATCH_2})
      endif()
    endif()
  endforeach()
endfunction()
