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
    for (int row : {0, 1}) {
        ClickRow(View()->m_listDefs, row);
        ASSERT_TRUE(Key(VK_RETURN));
        ASSERT_TRUE(Key(VK_RETURN, false, true));
    }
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

}  // namespace
