// The operator's main road through the program's own windows, end to end, on a modelled
// coupon: pick a definition, measure, look, accept, move on, log the coupon under its serial
// number, save; then close and reopen the file.
#include "workstation_fixture.h"
#include "chart/xgraphlabel.h"
#include <cmath>

namespace {

// Three traces of the coupon: a 50 Ohm line, a 60 Ohm inner-layer line and a differential
// pair, on the three channels of a type-1 instrument.
const double kZ[3] = {51.0, 61.0, 99.0};

// How close a logged average must come to the modelled line. The measurement uses the
// calibration the program reads from the instrument's memory at start: fitted at the channel's
// reference impedance, it reads a line 20 % away from it (61 Ohm on a 50 Ohm channel) about
// 5 % low. The tolerance of 6 % keeps the three traces apart (they differ by 20 % and more),
// so a trace logged from another definition, a stale or an empty one fails it, and it also
// holds for a more realistic model (a lossy probe cable, lines whose impedance creeps up
// along their length by a few tenths of an Ohm per inch). The instrument's own accuracy is
// judged by its own tests.
const double kTolerance = 0.06;

class MainRoad : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        Coupon(0, kZ[0]);
        Coupon(1, kZ[1]);
        Coupon(6, kZ[2]);
    }
    void OpenCoupon(int units = 0)
    {
        Open({{L"Top 50", 0, 50.0, units}, {L"Inner 60", 1, 60.0, units}, {L"Pair 100", 6, 100.0, units}},
             units == 0 ? L"coupon.tds" : L"coupon-mm.tds");
        // Measured from the end of the probe, where the coupon's lines begin.
        Menu(ID_XORIGIN_PROBE);
        Paint();
    }
    CTraceDef* Definition(int n)
    {
        CTraceDef* p = Doc()->m_pDefinitions;
        while (n-- > 0 && p)
            p = p->m_pNext;
        return p;
    }
    // A point of the chart inside the pass band and the region: a click there measures.
    CPoint PlainChart()
    {
        const CCriteria& c = View()->m_trace.m_criteria;
        const double f = UnitFactors[c.m_nUnits];
        return At(f * (c.m_dStart + c.m_dEnd) / 2, c.m_dTarget);
    }
    std::vector<ZTrace*> Logged()
    {
        std::vector<ZTrace*> v;
        for (ZTrace* t = Doc()->m_pTraces; t; t = t->m_pNext)
            v.push_back(t);
        return v;
    }
    // One coupon as the operator measures it with auto advance after each test: mouse and
    // keys for the first two traces, the pedals for the third.
    void MeasureCoupon()
    {
        ClickRow(View()->m_listDefs, 0);
        ClickChart(PlainChart());                   // measure the first
        ASSERT_TRUE(Definition(0)->m_bMeasured);
        EXPECT_TRUE(Key(VK_RETURN, false, true));   // Shift+Enter accepts; selection moves on
        ASSERT_EQ(View()->SelectedDefinition(), Definition(1));
        EXPECT_TRUE(Key(VK_RETURN));                // Enter measures the second
        RightClickChart(PlainChart());              // a right click on the plain chart accepts
        ASSERT_EQ(View()->SelectedDefinition(), Definition(2));
        Pedal(0);                                   // pedal 1 measures the third
        Pedal(1);                                   // pedal 2 accepts it
    }
    void ExpectCoupon(const std::vector<ZTrace*>& traces, size_t first, int id, LPCWSTR serial)
    {
        static const LPCWSTR names[3] = {L"Top 50", L"Inner 60", L"Pair 100"};
        for (size_t i = 0; i < 3; i++) {
            const ZTrace* t = traces[first + i];
            SCOPED_TRACE(CString(names[i]).ToAnsi());
            EXPECT_EQ(t->m_nCouponID, id);
            EXPECT_EQ(t->m_strSerial, CString(serial));
            EXPECT_EQ(t->m_strOperator, CString(L"Ann Operator"));
            EXPECT_EQ(t->m_strName, CString(names[i]));
            EXPECT_EQ(t->m_criteria.m_nID, (int)i);
            EXPECT_NEAR(t->m_dAverage, kZ[i], kZ[i] * kTolerance);
            EXPECT_TRUE(t->m_bPass);
            EXPECT_TRUE(t->m_bCouponPass);
            EXPECT_EQ(t->m_time, traces[first]->m_time);
            EXPECT_FALSE(t->m_strDate.IsEmpty());
        }
    }
};

TEST_F(MainRoad, TheInstrumentAndFootSwitchPresentAtStartAreTheOnesUsed)
{
    // Installed by the test before the application started: found, started, in use.
    EXPECT_TRUE(theApp.m_bTdrReady);
    EXPECT_EQ(theApp.m_device.GetDeviceType(), 1);
    ASSERT_FALSE(Instrument().words.empty());
    EXPECT_EQ(Instrument().words.back(), 0xFF0Cu);   // the idle word ends the start-up
    EXPECT_TRUE(frame->m_bUsbIodsInUse);
}

TEST_F(MainRoad, TwoCouponsMeasuredAcceptedLoggedSavedAndReopened)
{
    OpenCoupon();
    EXPECT_TRUE(Child()->IsZoomed()) << "the document window opens maximised";
    Menu(ID_AUTO_ADVANCE_TEST);
    dialogs.Then([](HWND h) {
        DialogDriver::SetText(h, IDC_SERIALNUM_NEXT, L"C-0100");
        ::SendMessageW(h, WM_COMMAND, IDOK, 0);
    });
    Menu(ID_SET_NEXT_SERIAL);

    // First coupon: logged by hand, with the operator's name.
    MeasureCoupon();
    ASSERT_EQ(View()->m_listCoupons.GetItemCount(), 3);
    for (int row = 0; row < 3; row++)
        EXPECT_EQ(View()->m_listCoupons.GetItemText(row, 3), CString(L"Current Coupon"));
    dialogs.Then([](HWND h) {
        EXPECT_EQ(DialogDriver::Text(h, IDC_COUPON_SERIAL), L"C-0100");
        DialogDriver::SetText(h, IDC_COUPON_OPERATOR, L"Ann Operator");
        ::SendMessageW(h, WM_COMMAND, IDOK, 0);
    });
    Menu(ID_LOG_COUPON_DATA);
    EXPECT_TRUE(Doc()->IsModified());

    // Second coupon: the pedals and keys again, logged by auto log after its delay.
    Menu(ID_AUTO_LOG);
    MeasureCoupon();
    ASSERT_TRUE(PumpUntil([&] { return Logged().size() == 6; }));
    EXPECT_TRUE(dialogs.unexpected.empty());
    EXPECT_TRUE(dialogs.boxes.empty());

    std::vector<ZTrace*> traces = Logged();
    ExpectCoupon(traces, 0, 0, L"C-0100");
    ExpectCoupon(traces, 3, 1, L"C-0101");
    EXPECT_EQ(View()->m_listCoupons.GetItemCount(), 6);

    // Saved, closed, reopened: the same coupons.
    const CString path = Doc()->GetPathName();
    Menu(ID_FILE_SAVE);
    EXPECT_FALSE(Doc()->IsModified());
    Menu(ID_FILE_CLOSE);
    ASSERT_NE(theApp.OpenDocumentFile(path), nullptr);
    Pump();
    traces = Logged();
    ASSERT_EQ(traces.size(), 6u);
    ExpectCoupon(traces, 0, 0, L"C-0100");
    ExpectCoupon(traces, 3, 1, L"C-0101");
    EXPECT_EQ(View()->m_listCoupons.GetItemCount(), 6);

    // A logged trace read back, looked at and re-judged over another region: its points stay
    // where they were measured.
    ClickRow(View()->m_listCoupons, 0);
    Paint();
    const double first = View()->m_trace.m_pPoints[0].x;
    Menu(ID_SHOW_CURSORS);
    DragChart(At(5.5, 65.0), At(6.0, 65.0));
    EXPECT_NEAR(View()->m_trace.m_criteria.m_dStart, 4.5, 0.05);
    EXPECT_DOUBLE_EQ(View()->m_trace.m_pPoints[0].x, first);
}

// Traces accepted into the current coupon live in the open document only (the file keeps
// logged coupons). Closing the document (File > Close, its window) or the program while some
// are not logged says so before anything else, and Cancel keeps everything open; once the
// coupon is logged, closing asks nothing about it.
TEST_F(MainRoad, ClosingWithAcceptedTracesNotLoggedSaysSoAndOffersToStay)
{
    OpenCoupon();
    ASSERT_NO_FATAL_FAILURE(TestAndAccept({0, 1}));
    ASSERT_EQ(Doc()->UnloggedTraceCount(), 2);
    CPeltaDoc* doc = Doc();
    const CString path = doc->GetPathName();
    auto isOpen = [&] {
        for (CDocument* d : Documents())
            if (d->GetPathName() == path)
                return true;
        return false;
    };
    auto isUnloggedPrompt = [&](const CString& text) {
        return text.Find(L"2 accepted traces") >= 0 && text.Find(L"not been logged") >= 0 &&
               text.Find(L"\"" + path + L"\"") >= 0;
    };

    // Modified and with the coupon not logged: the coupon is asked about first; Cancel stays
    // without the save question.
    const struct {
        const char* what;
        std::function<void()> close;
    } closes[] = {
        {"File > Close", [this] { Menu(ID_FILE_CLOSE); }},
        {"the document window's close", [this] {
             Child()->SendMessage(WM_CLOSE);
             Pump();
         }},
        {"the program's close", [this] {
             frame->SendMessage(WM_CLOSE);
             Pump();
         }},
    };
    promptAnswer = IDCANCEL;
    for (const auto& c : closes) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(doc->IsModified());
        prompts.clear();
        c.close();
        ASSERT_EQ(prompts.size(), 1u);
        EXPECT_TRUE(isUnloggedPrompt(prompts[0])) << prompts[0].ToAnsi();
        ASSERT_TRUE(::IsWindow(frame->GetSafeHwnd()));
        ASSERT_TRUE(isOpen());
        ASSERT_EQ(Doc(), doc);
        EXPECT_EQ(View()->m_listCoupons.GetItemCount(), 2);
    }

    // Saved: the file has no current coupon, so closing still asks about it; OK closes the
    // document without a save question.
    Menu(ID_FILE_SAVE);
    ASSERT_FALSE(doc->IsModified());
    promptAnswer = IDOK;
    prompts.clear();
    Menu(ID_FILE_CLOSE);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_TRUE(isUnloggedPrompt(prompts[0])) << prompts[0].ToAnsi();
    EXPECT_FALSE(isOpen());

    // Opened again, measured, accepted and logged: nothing is asked about the coupon.
    promptAnswer = 0;
    ASSERT_NE(theApp.OpenDocumentFile(path), nullptr);
    Pump();
    ClickRow(View()->m_listDefs, 0);
    ASSERT_TRUE(Key(VK_RETURN));
    ASSERT_TRUE(Key(VK_RETURN, false, true));
    EXPECT_EQ(Doc()->UnloggedTraceCount(), 1);
    dialogs.Then([](HWND h) { ::SendMessageW(h, WM_COMMAND, IDOK, 0); });
    Menu(ID_LOG_COUPON_DATA);
    EXPECT_EQ(Doc()->UnloggedTraceCount(), 0);
    prompts.clear();
    Menu(ID_FILE_CLOSE);   // the save question alone, answered No
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_NE(prompts[0].Find(L"Save changes"), -1) << prompts[0].ToAnsi();
    EXPECT_FALSE(isOpen());
}

// Logging off or shutting down Windows used to end the program without a question: accepted
// readings not logged and unsaved changes were lost. The main window's WM_QUERYENDSESSION asks
// what closing the program asks (the coupon first, then saving); Cancel at either answers
// FALSE, which stops the log-off, and keeps everything; a session end that another program
// refused (WM_ENDSESSION, FALSE) changes nothing. Once the questions are answered, the end
// itself (WM_ENDSESSION, TRUE) asks nothing again and the program ends with the document
// saved as asked.
TEST_F(MainRoad, LoggingOffAsksWhatClosingAsksAndCancelStopsIt)
{
    OpenCoupon();
    const CString path = Doc()->GetPathName();
    auto accept = [&] {
        ClickRow(View()->m_listDefs, 0);
        ASSERT_TRUE(Key(VK_RETURN));
        ASSERT_TRUE(Key(VK_RETURN, false, true));
    };
    auto queryEnd = [&] {
        prompts.clear();
        const LRESULT r = frame->SendMessage(WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
        Pump();
        return r;
    };
    auto kept = [&](int unlogged) {
        ASSERT_TRUE(::IsWindow(frame->GetSafeHwnd()));
        ASSERT_NE(Doc(), nullptr);
        EXPECT_EQ(Doc()->GetPathName(), path);
        EXPECT_TRUE(Doc()->IsModified());
        EXPECT_EQ(Doc()->UnloggedTraceCount(), unlogged);
        EXPECT_EQ(View()->m_listCoupons.GetItemCount(), Doc()->UnloggedTraceCount() + (int)Logged().size());
    };
    accept();
    ASSERT_EQ(Doc()->UnloggedTraceCount(), 1);

    // A reading accepted and not logged: the coupon is asked about; Cancel stops the log-off.
    promptAnswer = IDCANCEL;
    EXPECT_EQ(queryEnd(), FALSE);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_NE(prompts[0].Find(L"1 accepted trace that has not been logged"), -1) << prompts[0].ToAnsi();
    kept(1);
    frame->SendMessage(WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF);
    Pump();
    kept(1);

    // Logged, not saved: the save question; Cancel stops the log-off again.
    dialogs.Then([](HWND h) { ::SendMessageW(h, WM_COMMAND, IDOK, 0); });
    Menu(ID_LOG_COUPON_DATA);
    ASSERT_EQ(Logged().size(), 3u);
    EXPECT_EQ(queryEnd(), FALSE);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_NE(prompts[0].Find(L"Save changes"), -1) << prompts[0].ToAnsi();
    kept(0);

    // Yes saves, and the log-off may go on.
    promptAnswer = IDYES;
    EXPECT_EQ(queryEnd(), TRUE);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_FALSE(Doc()->IsModified());

    // A reading accepted after that: OK to leaving it unlogged, then No to saving.
    accept();
    promptAnswer = IDOK;
    EXPECT_EQ(queryEnd(), TRUE);
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_NE(prompts[0].Find(L"not been logged"), -1) << prompts[0].ToAnsi();
    EXPECT_NE(prompts[1].Find(L"Save changes"), -1) << prompts[1].ToAnsi();

    // The session ends: no question again, and the program ends with the file as saved.
    const HWND main = frame->GetSafeHwnd();
    prompts.clear();
    frame->SendMessage(WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    Pump();
    EXPECT_TRUE(prompts.empty()) << (prompts.empty() ? "" : prompts[0].ToAnsi());
    EXPECT_FALSE(::IsWindow(main));
    frame = nullptr;   // gone with its window
    EXPECT_TRUE(Documents().empty());
    CPeltaDoc saved;
    CString error;
    ASSERT_TRUE(saved.ReadFile(path, error)) << error.ToAnsi();
    int n = 0;
    for (ZTrace* t = saved.m_pTraces; t; t = t->m_pNext)
        n++;
    EXPECT_EQ(n, 3);
}

// Modify Current Test takes the region on the chart into the selected definition. A region
// beyond the definition's own window used to be taken as it was, when another definition's
// logged trace was on screen or after the region was dragged past the window's end: every
// later Enter then read "Untested" and the Test Editor refused OK. The part inside the window
// is taken, as Snap takes it, and a region with no part there changes nothing and says so.
TEST_F(MainRoad, ModifyCurrentTestKeepsTheRegionInsideTheDefinitionsWindow)
{
    OpenCoupon();
    Menu(ID_SHOW_CURSORS);   // no cursor lies over the region's edges
    ASSERT_EQ(frame->m_bShowCursors, 0);
    // "Top 50" measured, accepted and logged: its logged trace's region is 4 to 7 in.
    ClickRow(View()->m_listDefs, 0);
    ASSERT_TRUE(Key(VK_RETURN));
    ASSERT_TRUE(Key(VK_RETURN, false, true));
    dialogs.Then([](HWND h) { ::SendMessageW(h, WM_COMMAND, IDOK, 0); });
    Menu(ID_LOG_COUPON_DATA);
    ASSERT_EQ(Logged().size(), 3u);

    struct Case {
        const char* what;
        int definition;
        double to;                  // the definition's window ends here (from 0)
        std::function<void()> show;  // puts the region on the chart
        double start, end;          // the definition's region afterwards
        bool refused;
    };
    auto loggedTopOnScreen = [&] {
        ClickRow(View()->m_listDefs, 1);
        ClickRow(View()->m_listCoupons, 0);
        ASSERT_EQ(View()->m_trace.m_strName, CString(L"Top 50"));
    };
    const Case cases[] = {
        {"another definition's logged trace, partly in the window", 1, 5.0, loggedTopOnScreen, 4.0, 5.0, false},
        {"another definition's logged trace, beyond the window", 1, 3.0, loggedTopOnScreen, 1.0, 2.0, true},
        {"the region's end dragged past the window", 0, 10.0,
         [&] {
             ClickRow(View()->m_listDefs, 0);
             ASSERT_TRUE(Key(VK_RETURN));
             Paint();
             DragChart(At(7.0, 80.0), At(10.4, 80.0));
             ASSERT_GT(View()->m_trace.m_criteria.m_dEnd, 10.2);
         },
         4.0, 10.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTraceDef* def = Definition(c.definition);
        def->m_criteria.m_dFrom = 0.0;
        def->m_criteria.m_dTo = c.to;
        def->m_criteria.m_dStart = 1.0;
        def->m_criteria.m_dEnd = 2.0;
        if (c.definition == 0) {
            def->m_criteria.m_dStart = 4.0;
            def->m_criteria.m_dEnd = 7.0;
        }
        c.show();
        ASSERT_EQ(View()->SelectedDefinition(), def);
        dialogs.boxes.clear();
        Menu(ID_MODIFY_CURRENT_TEST);
        ASSERT_EQ(dialogs.boxes.size(), c.refused ? 1u : 0u);
        if (c.refused)
            EXPECT_NE(dialogs.boxes[0].text.find(L"no part of this test's trace window (0.00 to 3.00)"), std::wstring::npos);
        EXPECT_NEAR(def->m_criteria.m_dStart, c.start, 1e-9);
        EXPECT_NEAR(def->m_criteria.m_dEnd, c.end, 1e-9);

        // Enter measures the definition over its region, and the Test Editor saves it as it is.
        ClickRow(View()->m_listDefs, c.definition);
        ASSERT_TRUE(Key(VK_RETURN));
        EXPECT_NE(View()->m_pLabelVerdict->GetText(), CString(L"Untested"));
        EXPECT_GT(View()->m_trace.m_dAverage, 0.0);
        dialogs.Then([](HWND h) { DialogDriver::Click(h, IDOK); });
        ASSERT_FALSE(Key(VK_F4));   // F4 edits the selected definition
        EXPECT_TRUE(dialogs.boxes.size() == (c.refused ? 1u : 0u)) << "the Test Editor refused its OK";
        EXPECT_TRUE(dialogs.unexpected.empty());
        EXPECT_NEAR(def->m_criteria.m_dEnd, c.end, 1e-6);
    }
}

}  // namespace
