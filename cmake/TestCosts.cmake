# What the long ctest tests take, in seconds: ctest starts the costliest tests first (COST), so
# a long suite never starts late and runs alone at the end of the stage. A fresh clone has no
# timings of its own, so the order cannot come from ctest's cost data alone; tests not named here
# cost what ctest measured of them in this build folder (nothing, at first). Only the order
# matters: update the table when a suite grows or shrinks a lot, from a full `bash scripts/test`:
#   grep -E 'Test +#.*Passed' build/ctest.log | sed -E 's/.*: ([^ ]+) .* ([0-9.]+) sec/\2 \1/' | sort -rn
# Measured on a quiet 8-core machine, 8 tests at a time; every test of 3 s or more.
set(PELTA_TEST_COSTS
  instrument.Exchange=59
  chart.ChartRandom=39
  app.OperatorData=36
  documents.Users=34
  instrument.LateStart=28
  instrument.LateAnswer=28
  controls.Rows/CellFixture=25
  documents.DocumentDamage=23
  app.Exports=20
  app.PaperTexts/PrintedTexts=8
  app.DefinitionEditingTest=19
  app.Menus=19
  app.LockedStates=19
  app.ViewInteraction=18
  app.Program=18
  app.ViewLists=17
  app.CriteriaDlgTest=16
  chart.ChartDialogs=15
  app.ViewDisplay=13
  fuzz_calpages=13
  app.CalibrateDialog=13
  app.DialogLayout=13
  app.PostedCommands=13
  controls.OwnerDataList=12
  app.FrameDialogs=12
  app.UsersDialog=12
  app.TestFlow=11
  app.Bench=11
  scripts.BenchChecksWhatItWrites=11
  app.DamagedDocuments=11
  app.MainRoad=10
  chart.ChartDates=10
  app.ViewPanes=9
  app.PaperHeaders/PrintedTexts=6
  app.Preview/PrintedTexts=6
  app.GraphPage=8
  fuzz_users=9
  app.PrintedReports=9
  instrument.InstrumentFaults=8
  app.BenchType2=8
  controls.Rows/EitherList=8
  app.BenchType1=8
  app.BenchType0=8
  controls.ComboFixture=7
  platform.BenchInstrument=6
  app.CouponEditingTest=6
  chart.ChartLimits=6
  app.PrintPreview=6
  app.SecondCopy=6
  app.Graph/PrintedTexts=5
  app.Pdf/PrintedTexts=4
  app.WholeJobTest=5
  fuzz_chart=5
  app.ViewChartGestures=5
  app.LoginDialog=5
  instrument.EndOfCable=5
  app.Skeleton=5
  instrument.CalStorage=4
  app.PrintedGraphTicks=4
  controls.TreeFixture=4
  instrument.SimInstrumentTest=3
  app.ColumnsFromTheLists=3
  app.ColumnsDialog=3
  mfc.DialogDriver=3
  chart.ChartRobustness=3
  app.AppUsers=3
  instrument.ProcessingIdentityTest=3
  mfc.PrintPipeline=3
  app.AddUserDialog=3)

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
