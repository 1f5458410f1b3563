# What the long ctest tests take, in seconds: ctest starts the costliest tests first (COST), so
# a long suite never starts late and runs alone at the end of the stage. A fresh clone has no
# timings of its own, so the order cannot come from ctest's cost data alone; tests not named here
# cost what ctest measured of them in this build folder (nothing, at first). Only the order
# matters: update the table when a suite grows or shrinks a lot, from a full `bash scripts/test`:
#   grep -E 'Test +#.*Passed' build/ctest.log | sed -E 's/.*: ([^ ]+) .* ([0-9.]+) sec/\2 \1/' | sort -rn
# Measured on a quiet 8-core machine, 8 tests at a time (the mean of two runs); every test of 3 s
# or more.
set(PELTA_TEST_COSTS
  instrument.Exchange=48
  chart.ChartRandom=48
  app.OperatorData=44
  documents.Users=39
  instrument.LateStart=31
  instrument.LateAnswer=31
  app.DefinitionEditingTest=30
  scripts.BenchChecksWhatItWrites=30
  app.Exports=29
  app.LockedStates=27
  app.Menus=27
  instrument.InstrumentFaults=27
  controls.Rows/CellFixture=26
  app.DamagedDocuments=26
  app.ViewInteraction=26
  app.Program=24
  app.ViewLists=22
  documents.DocumentDamage=21
  app.PrintedReports=21
  app.CriteriaDlgTest=20
  app.Bench=20
  chart.ChartDialogs=19
  app.PaperTexts/PrintedTexts=19
  chart.ChartDates=18
  fuzz_calpages=18
  app.MainRoad=18
  app.ViewPanes=17
  app.FrameDialogs=17
  app.PostedCommands=16
  app.TestFlow=16
  app.DialogLayout=16
  app.CalibrateDialog=16
  controls.OwnerDataList=15
  app.UsersDialog=15
  app.SerialNumberDialog=14
  app.PaperHeaders/PrintedTexts=14
  app.Preview/PrintedTexts=13
  app.BenchType2=13
  app.BenchType0=13
  controls.Rows/EitherList=13
  app.BenchType1=13
  app.ViewDisplay=13
  controls.TreeFixture=12
  fuzz_users=12
  controls.ComboFixture=11
  app.Pdf/PrintedTexts=11
  app.CouponEditingTest=10
  app.SecondCopy=10
  app.PrintPreview=9
  app.GraphPage=9
  app.LoginDialog=8
  app.Graph/PrintedTexts=8
  app.ViewChartGestures=8
  chart.ChartLimits=8
  platform.BenchInstrument=8
  fuzz_chart=7
  app.WholeJobTest=6
  instrument.EndOfCable=6
  app.PrintedGraphTicks=6
  app.Skeleton=6
  app.PdfReport=5
  mfc.PrintPipeline=5
  instrument.CalStorage=5
  mfc.DialogDriver=4
  instrument.ProcessingIdentityTest=4
  app.AddUserDialog=4
  controls.BrowseTest=4
  controls.Moves/PopupKeysTest=4
  app.ColumnsFromTheLists=4
  controls.ColourButtonTest=4
  app.BoardDialog=4
  controls.ListFixture=4
  controls.SplitterFixture=4
  app.AppUsers=4
  app.DiagnosticsDialog=4
  controls.ColourPopupCells=4
  app.ColumnsDialog=4
  mfc.DocView=3
  chart.ChartPrint=3
  app.PermissionsDialog=3
  controls.Styles/BrowseLayoutTest=3
  chart.PaintedChart=3
  controls.SplashFixture=3
  mfc.MessageMap=3
  chart.ChartArchive=3
  chart.ChartRobustness=3
  chart.InteractiveChart=3
  controls.Table/SplitterLayout=3
  app.MainFrameSettings=3
  mfc.Cases/DialogDataExchange=3
  chart.AxisTicks=3
  controls.Answers/MoreColoursTest=3
  chart.AxisDrawing=3
  controls.ToolBarFixture=3
  chart.ChartPaint=3
  chart.LogAxisTest=3
  mfc.WindowObjects=3
  controls.SplitterWindow=3
  controls.SplitterNotify=3)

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
