// What the operator enters or measures, and what the main view shows of it, through the
// program's own windows: a measurement is never logged again under another coupon, board
// details typed into the document stay with it, the lists show what the document holds, the
// chart's home is the definition's window and scale, an automatic colour draws the default
// colour, a hidden end-of-probe marker stays hidden, and values of a file that cannot be used
// are replaced with a message that names them.
#include "workstation_fixture.h"
#include "app/user.h"
#include "app/colorsdlg.h"
#include "app/criteriadlg.h"
#include "controls/colourpopup.h"
#include "chart/xgraphaxis.h"
#include "chart/xgraphlabel.h"
#include "resource.h"
#include "picture_file.h"
#include "app/columnlist.h"
#include <algorithm>
#include <cmath>
#include <functional>

namespace {

using D = DialogDriver;

class OperatorData : public WorkstationTest {
protected:
    CTraceDef* Def(int n)
    {
        CTraceDef* p = Doc()->m_pDefinitions;
        while (n-- > 0 && p)
            p = p->m_pNext;
        return p;
    }
    CTraceDef* DefNamed(LPCWSTR name)
    {
        for (CTraceDef* p = Doc()->m_pDefinitions; p; p = p->m_pNext)
            if (p->m_criteria.m_strName == name)
                return p;
        return nullptr;
    }
    // The row of a definition clicked, Enter (measure), Shift+Enter (accept).
    void MeasureAndAccept(int row)
    {
        ClickRow(View()->m_listDefs, row);
        EXPECT_TRUE(Key(VK_RETURN));
        EXPECT_TRUE(Key(VK_RETURN, false, true));
    }
    void LogCoupon()
    {
        dialogs.Then([](HWND h) { ::SendMessageW(h, WM_COMMAND, IDOK, 0); });
        Menu(ID_LOG_COUPON_DATA);
    }
    std::vector<ZTrace*> LoggedUnder(int coupon)
    {
        std::vector<ZTrace*> v;
        for (ZTrace* t = Doc()->m_pTraces; t; t = t->m_pNext)
            if (t->m_nCouponID == coupon)
                v.push_back(t);
        return v;
    }
    // The coupon list's cell of the row showing this trace, in the column of this title.
    CString CouponCell(const ZTrace* pTrace, LPCWSTR column)
    {
        CXListCtrl& list = View()->m_listCoupons;
        int col = -1;
        for (int i = 0; i < Prefs().m_couponColumns.m_nCount; i++)
            if (CString(ColumnTable[Prefs().m_couponColumns.m_nIds[i]].m_pszTitle) == column)
                col = i;
        for (int row = 0; row < list.GetItemCount(); row++)
            if ((const ZTrace*)list.GetItemData(row) == pTrace)
                return col < 0 ? CString(L"<no column>") : list.GetItemText(row, col);
        return L"<no row>";
    }
    CSettings& Prefs() { return *frame; }

    struct Spoiled {
        LPCWSTR name;
        std::function<void(CCriteria&)> spoil;
        LPCWSTR line;   // what the message says of it
    };
    // Writes a document of these definitions, each spoiled as given, and one logged trace
    // of the first definition, set up by logged.
    void WriteSpoiled(const CString& path, const std::vector<Spoiled>& defs, const std::function<void(ZTrace&)>& logged)
    {
        CPeltaDoc doc;
        for (const Spoiled& d : defs) {
            CTraceDef* p = new CTraceDef;
            p->m_criteria.m_nID = doc.m_nNextDefinitionID++;
            p->m_criteria.m_strName = d.name;
            d.spoil(p->m_criteria);
            p->m_trace.m_criteria = p->m_criteria;
            doc.AppendDefinition(p);
        }
        ZTrace* t = new ZTrace;
        t->m_criteria = doc.m_pDefinitions->m_criteria;
        logged(*t);
        doc.AppendTrace(t);
        CString error;
        ASSERT_TRUE(doc.WriteFile(path, error)) << error.ToAnsi();
    }
};

// ---- measurements and the coupon they belong to ------------------------------------------

TEST_F(OperatorData, ARestoredOrPastedDefinitionJoinsTheCouponUnmeasured)
{
    // "Top", measured and accepted, comes back into the document: deleted, the coupon logged
    // without it and the deletion undone; or copied and pasted before "Bottom".
    for (bool byUndo : {true, false}) {
        SCOPED_TRACE(byUndo ? "undo of a deletion" : "paste of a copy");
        Coupon(0, 50.0);
        Open({{L"Top", 0, 50.0}, {L"Bottom", 0, 50.0}});
        MeasureAndAccept(0);
        const int topID = Def(0)->m_criteria.m_nID;
        ClickRow(View()->m_listDefs, 0);
        if (byUndo) {
            Key(VK_DELETE);
            EXPECT_EQ(DefNamed(L"Top"), nullptr);
            LogCoupon();
            Key('Z', true);
        } else {
            Key('C', true);
            ClickRow(View()->m_listDefs, 1);
            Key('V', true);
        }
        CTraceDef* pBack = nullptr;
        for (CTraceDef* p = Doc()->m_pDefinitions; p; p = p->m_pNext)
            if (p->m_criteria.m_strName == L"Top" && (byUndo || p->m_criteria.m_nID != topID))
                pBack = p;
        ASSERT_NE(pBack, nullptr);
        // It shows no verdict and has no row in the current coupon.
        EXPECT_FALSE(pBack->m_bMeasured);
        EXPECT_LT(pBack->m_nCouponRow, 0);
        // Accepting it without a new measurement takes nothing; the coupon logs it untested,
        // not with a reading taken for another coupon or another definition.
        ClickRow(View()->m_listDefs, pBack->m_nListRow);
        Key(VK_RETURN, false, true);
        EXPECT_LT(pBack->m_nCouponRow, 0);
        const int coupon = Doc()->m_nNextCouponID;
        LogCoupon();
        int logged = 0;
        for (ZTrace* t : LoggedUnder(coupon))
            if (t->m_criteria.m_nID == pBack->m_criteria.m_nID) {
                logged++;
                EXPECT_EQ(t->m_dAverage, 0.0) << "logged with a reading it never had";
            }
        EXPECT_EQ(logged, 1);
        for (CDocument* pDoc : Documents())
            pDoc->SetModifiedFlag(FALSE);
        theApp.CloseAllDocuments(FALSE);
        Pump();
    }
}

// An untested definition reads "Untested" whatever its loss compensation: on the chart when
// its row is clicked, and in the Result column of the definitions export. Its measurement is
// compensated.
TEST_F(OperatorData, AnUntestedDefinitionWithLossCompensationReadsUntested)
{
    Coupon(0, 50.0);
    CColumnList& columns = frame->m_definitionColumns;
    columns.m_nIds[columns.m_nCount++] = COL_RESULT;
    Open({{L"Compensated", 0, 50.0, 0, 0, 0.05}, {L"Plain", 0, 50.0}});
    ClickRow(View()->m_listDefs, 0);
    EXPECT_EQ(View()->m_pLabelVerdict->GetText(), CString(L"Untested"));
    EXPECT_EQ(View()->m_trace.m_dAverage, 0.0);

    CString path = folder.Path(L"definitions.csv");
    AfxSetFileDialogHook(
        [](CFileDialog* pDialog, void* user) -> INT_PTR {
            pDialog->SetPathNameForTest(*static_cast<CString*>(user));
            return IDOK;
        },
        &path);
    Menu(ID_EXPORT_DEFINITIONS);
    AfxSetFileDialogHook(nullptr);
    std::string text;
    if (FILE* f = _wfopen(path, L"rb")) {
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, f)) > 0;)
            text.append(buffer, n);
        fclose(f);
    }
    EXPECT_NE(text.find("Compensated,"), std::string::npos) << text;
    EXPECT_EQ(text.find("Fail"), std::string::npos) << text;
    size_t lines = 0;
    for (size_t at = text.find(",Untested\n"); at != std::string::npos; at = text.find(",Untested\n", at + 1))
        lines++;
    EXPECT_EQ(lines, 2u) << text;

    // Measured, both read the line; the compensated one less its loss over the region
    // (4 to 7 in, 4.5 to 7.5 in from the trace's first point): 0.05 Ohm per inch beyond 1 in.
    double average[2] = {};
    for (int row : {0, 1}) {
        ClickRow(View()->m_listDefs, row);
        ASSERT_TRUE(Key(VK_RETURN));
        average[row] = Def(row)->m_trace.m_dAverage;
        EXPECT_NE(View()->m_pLabelVerdict->GetText(), CString(L"Untested"));
    }
    EXPECT_NEAR(average[1] - average[0], 0.05 * 5.0, 0.1);
    Doc()->SetModifiedFlag(FALSE);
}

// ---- the board details -------------------------------------------------------------------

TEST_F(OperatorData, BoardDetailsTypedAtFileNewStayWithTheDocumentAndAreAskedAboutAtClose)
{
    dialogs.Then([](HWND h) {
        EXPECT_EQ(D::Caption(h), L"Board Details");
        D::SetText(h, IDC_BOARD_CUSTOMER, L"Acme Boards");
        D::SetText(h, IDC_BOARD_JOB_NUMBER, L"J-77");
        D::Click(h, IDOK);
    });
    Menu(ID_FILE_NEW);
    CPeltaDoc* pDoc = Doc();
    ASSERT_NE(pDoc, nullptr);
    EXPECT_EQ(pDoc->m_strCustomer, L"Acme Boards");
    EXPECT_EQ(pDoc->m_strJobNumber, L"J-77");
    EXPECT_TRUE(pDoc->IsModified());
    // Closing the window asks whether to save what was typed (answered No here).
    prompts.clear();
    Child()->SendMessage(WM_CLOSE);
    Pump();
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_NE(prompts[0].Find(L"Save changes"), -1) << prompts[0].ToAnsi();

    // Nothing typed (OK on empty details, or Cancel): nothing to ask about.
    for (int button : {IDOK, IDCANCEL}) {
        dialogs.Then([button](HWND h) { D::Click(h, button); });
        Menu(ID_FILE_NEW);
        ASSERT_NE(Doc(), nullptr);
        EXPECT_FALSE(Doc()->IsModified());
    }
}

TEST_F(OperatorData, TheListsShowTheBoardDetailsTheDocumentHoldsNow)
{
    Coupon(0, 50.0);
    Open({{L"Top", 0, 50.0}, {L"Bottom", 0, 50.0}});
    MeasureAndAccept(0);
    LogCoupon();               // a logged coupon row
    MeasureAndAccept(1);       // and a row of the current coupon
    ZTrace* logged = Doc()->m_pTraces;
    ZTrace* current = &Def(1)->m_couponTrace;
    ASSERT_NE(logged, nullptr);
    // The coupon list shows the job number and the work order from the start.
    Prefs().m_couponColumns.m_nIds[Prefs().m_couponColumns.m_nCount++] = 19;   // Work Order #
    View()->FillCouponList();
    EXPECT_EQ(CouponCell(logged, L"Job Num"), L"");

    dialogs.Then([](HWND h) {
        D::SetText(h, IDC_BOARD_JOB_NUMBER, L"J-2");
        D::SetText(h, IDC_BOARD_WORK_ORDER, L"WO-9");
        D::Click(h, IDOK);
    });
    Menu(ID_PROPERTIES);
    ASSERT_EQ(Doc()->m_strJobNumber, L"J-2");
    for (const ZTrace* t : std::vector<const ZTrace*>{logged, current}) {
        EXPECT_EQ(CouponCell(t, L"Job Num"), L"J-2");
        EXPECT_EQ(CouponCell(t, L"Work Order #"), L"WO-9");
    }
}

// ---- the chart ---------------------------------------------------------------------------

TEST_F(OperatorData, HomeReturnsToTheSelectedDefinitionsWindowAndScale)
{
    // A coupon that ends open: its trace climbs far above any scale. Then another definition,
    // another window, another scale.
    SimCoupon open;
    open.sections.push_back({120.0, 50.0});
    open.sections.push_back({3000.0, 1e9});
    Instrument().SetCoupon(0, open);
    Open({{L"Open end", 0, 50.0}, {L"Short", 0, 100.0}});
    Def(1)->m_criteria.m_dFrom = 2.0;
    Def(1)->m_criteria.m_dTo = 4.0;
    Def(1)->m_criteria.m_dStart = 2.5;
    Def(1)->m_criteria.m_dEnd = 3.5;
    Def(1)->m_criteria.m_dOhmsPerDiv = 2.0;
    Def(1)->m_trace.m_criteria = Def(1)->m_criteria;
    ClickRow(View()->m_listDefs, 0);
    Key(VK_RETURN);
    Paint();
    ClickRow(View()->m_listDefs, 1);
    Paint();
    CXGraph& chart = View()->m_chart;
    // Home, as the chart takes it from the keyboard.
    chart.SetFocus();
    chart.SendMessage(WM_KEYDOWN, VK_HOME, 1);
    chart.SendMessage(WM_KEYUP, VK_HOME, 0xC0000001);
    Paint();
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    chart.GetXAxis(0)->GetRange(&xMin, &xMax, nullptr);
    chart.GetYAxis(0)->GetRange(&yMin, &yMax, nullptr);
    EXPECT_DOUBLE_EQ(xMin, 1.5);
    EXPECT_DOUBLE_EQ(xMax, 4.5);
    EXPECT_DOUBLE_EQ(yMin, 90.0);
    EXPECT_DOUBLE_EQ(yMax, 110.0);
}

// Pixels of the chart's plot in a colour (within a few levels).
int PixelsOf(CXGraph& chart, COLORREF colour)
{
    chart.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    CClientDC dc(&chart);
    const CRect plot = chart.GetPlotRect();
    int n = 0;
    for (int y = plot.top; y < plot.bottom; y++)
        for (int x = plot.left - 2; x < plot.right; x++) {
            const COLORREF c = ::GetPixel(dc.m_hDC, x, y);
            n += std::abs(GetRValue(c) - GetRValue(colour)) < 8 && std::abs(GetGValue(c) - GetGValue(colour)) < 8 &&
                 std::abs(GetBValue(c) - GetBValue(colour)) < 8;
        }
    return n;
}

TEST_F(OperatorData, AHiddenEndOfProbeIsNotDrawnInAWindowThatStartsLeftOfTheOrigin)
{
    const COLORREF endOfProbe = 0xFF5519;
    Coupon(0, 50.0);
    Open({{L"Wide", 0, 50.0}});
    Def(0)->m_criteria.m_dFrom = -1.5;   // the window reaches past -1.0 in
    Def(0)->m_trace.m_criteria = Def(0)->m_criteria;
    ASSERT_FALSE(frame->m_bShowEndOfProbe);
    ClickRow(View()->m_listDefs, 0);
    Paint();
    EXPECT_EQ(PixelsOf(View()->m_chart, endOfProbe), 0);
    // Shown, it is drawn.
    Menu(ID_SHOW_END_OF_PROBE);
    ASSERT_TRUE(frame->m_bShowEndOfProbe);
    Key(VK_RETURN);
    Paint();
    EXPECT_GT(PixelsOf(View()->m_chart, endOfProbe), 20);
}

TEST_F(OperatorData, AutomaticInDisplayColorsDrawsTheDefaultColour)
{
    Coupon(0, 50.0);
    Open({{L"Top", 0, 50.0}});
    ClickRow(View()->m_listDefs, 0);
    Key(VK_RETURN);
    const COLORREF defaultTrace = CSettings().m_crTrace, red = RGB(255, 0, 0);
    frame->m_crTrace = red;
    View()->OnUpdate(nullptr, 0, nullptr);
    ASSERT_GT(PixelsOf(View()->m_chart, red), 20);
    dialogs.Then([](HWND h) {
        D::Click(h, IDC_COLOR_TRACE);   // opens the popup under the button
        CWnd* popup = CWnd::FromHandlePermanent(::GetCapture());
        ASSERT_NE(popup, nullptr);
        // From no highlight Down goes to "More Colors...", then "Automatic".
        for (int i = 0; i < 2; ++i)
            popup->SendMessage(WM_KEYDOWN, VK_DOWN, 1);
        popup->SendMessage(WM_KEYDOWN, VK_RETURN, 1);
        D::Click(h, IDOK);
    });
    Menu(ID_COLORS);
    EXPECT_EQ(frame->m_crTrace, defaultTrace);
    EXPECT_EQ(PixelsOf(View()->m_chart, red), 0);
    EXPECT_GT(PixelsOf(View()->m_chart, defaultTrace), 20);
}

// ---- values of a file that cannot be used ------------------------------------------------

TEST_F(OperatorData, DamagedValuesOfAFileAreReplacedWithAMessageNamingThemAndTheRestOpens)
{
    Coupon(0, 50.0);
    CString path = folder.Path(L"damaged.tds");
    WriteSpoiled(path,
                 {{L"Unit", [](CCriteria& c) { c.m_nUnits = 17; }, nullptr},
                  {L"Channel", [](CCriteria& c) { c.m_nChannel = 99; }, nullptr},
                  {L"Zero velocity", [](CCriteria& c) { c.m_dSamplesPerInch = 0.0; }, nullptr},
                  {L"Negative velocity", [](CCriteria& c) { c.m_dSamplesPerInch = -76.0; }, nullptr},
                  {L"Sound", [](CCriteria&) {}, nullptr}},
                 [](ZTrace&) {});   // a logged trace of "Unit"
    prompts.clear();
    ASSERT_NE(theApp.OpenDocumentFile(path), nullptr);
    Pump();
    ASSERT_EQ(prompts.size(), 1u);
    const CString& message = prompts[0];
    for (LPCWSTR named : {L"\"Unit\": display unit 17", L"\"Channel\": channel 99", L"\"Zero velocity\": samples per inch of 0",
                          L"\"Negative velocity\": samples per inch of -76", L"One logged trace"})
        EXPECT_NE(message.Find(named), -1) << named << " in " << message.ToAnsi();
    EXPECT_EQ(message.Find(L"Sound"), -1);
    // Every definition opened, repaired; the document says it differs from its file.
    EXPECT_EQ(View()->m_listDefs.GetItemCount(), 5);
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_EQ(DefNamed(L"Unit")->m_criteria.m_nUnits, UNITS_INCHES);
    EXPECT_EQ(DefNamed(L"Channel")->m_criteria.m_nChannel, 0);
    EXPECT_EQ(DefNamed(L"Zero velocity")->m_criteria.m_dSamplesPerInch, 76.0);
    EXPECT_EQ(Doc()->m_pTraces->m_criteria.m_nUnits, UNITS_INCHES);
    // A repaired definition measures like any other.
    ClickRow(View()->m_listDefs, DefNamed(L"Zero velocity")->m_nListRow);
    dialogs.boxes.clear();
    Key(VK_RETURN);
    EXPECT_TRUE(dialogs.boxes.empty()) << CString(dialogs.boxes[0].text.c_str()).ToAnsi();
    EXPECT_TRUE(DefNamed(L"Zero velocity")->m_bMeasured);
}

// A maximum limit, a loss slope or a region that is not a number used to judge every
// measurement of its definition PASS ("Min Limit: 1.#R", "nan - PASS"), and a logged trace
// whose average is not a number stayed PASS. Opened, each is replaced with a message naming
// the file, the definition and the field; a coupon of 70 Ohms then fails each definition
// with finite numbers on the chart, and the logged trace no longer reads Pass.
TEST_F(OperatorData, ValuesThatAreNotNumbersNeverJudge)
{
    Coupon(0, 70.0);
    const double nan = std::nan("");
    CString path = folder.Path(L"not-numbers.tds");
    const std::vector<Spoiled> damage = {
        {L"Max", [&](CCriteria& c) { c.m_dMax = nan; }, L"\"Max\": maximum limit of not a number cannot be used; 55.00 Ohms"},
        {L"Slope", [&](CCriteria& c) { c.m_bUserLossComp = 1; c.m_dLossStart = 0.0; c.m_dLossSlope = nan; },
         L"\"Slope\": loss compensation slope of not a number cannot be used; 0 is used"},
        {L"Region", [&](CCriteria& c) { c.m_dStart = nan; }, L"\"Region\": region start of not a number"},
        {L"Scale", [&](CCriteria& c) { c.m_dOhmsPerDiv = nan; }, L"\"Scale\": Ohms per division of not a number"},
    };
    WriteSpoiled(path, damage, [&](ZTrace& t) {
        t.m_strName = L"Max";
        t.m_strSerial = L"S1";
        t.m_bPass = 1;
        t.m_dAverage = nan;
    });
    prompts.clear();
    ASSERT_NE(theApp.OpenDocumentFile(path), nullptr);
    Pump();
    ASSERT_EQ(prompts.size(), 1u);
    const CString& message = prompts[0];
    EXPECT_NE(message.Find(L"\"" + path + L"\""), -1) << message.ToAnsi();
    for (const Spoiled& d : damage)
        EXPECT_NE(message.Find(d.line), -1) << CString(d.line).ToAnsi() << " in " << message.ToAnsi();
    EXPECT_NE(message.Find(L"Logged trace \"Max\" of serial \"S1\": average of not a number"), -1) << message.ToAnsi();
    EXPECT_NE(message.Find(L"1 logged PASS verdict rested on a value that cannot be used and now reads FAIL"), -1);
    EXPECT_EQ(CouponCell(Doc()->m_pTraces, L"Result"), CString(L"Untested"));
    EXPECT_EQ(Doc()->m_pTraces->m_bPass, 0);

    for (const Spoiled& d : damage) {
        SCOPED_TRACE(CString(d.name).ToAnsi());
        ClickRow(View()->m_listDefs, DefNamed(d.name)->m_nListRow);
        ASSERT_TRUE(Key(VK_RETURN));
        ASSERT_TRUE(DefNamed(d.name)->m_bMeasured);
        EXPECT_EQ(View()->m_trace.m_bPass, 0);
        EXPECT_EQ(View()->m_pLabelVerdict->GetText().Right(4), CString(L"FAIL"));
        for (CXGraphLabel* label : {View()->m_pLabelVerdict, View()->m_pLabelAverage, View()->m_pLabelLimits,
                                    View()->m_pLabelPositions}) {
            const CString text = label->GetText();
            EXPECT_EQ(text.Find(L"#"), -1) << text.ToAnsi();
            EXPECT_EQ(text.Find(L"nan"), -1) << text.ToAnsi();
        }
    }
}

// ---- the Test Editor on a definition of the document -------------------------------------

// Values that no display unit shows exactly.
void Awkward(CCriteria& c, int units)
{
    c.m_nUnits = units;
    c.m_dTarget = 51.234;
    c.m_dPlusPct = c.m_dMinusPct = 7.777;
    c.m_bLocked = 1;
    c.m_dMax = c.m_dTarget * 1.07777;
    c.m_dMin = c.m_dTarget * (1 - 0.07777);
    c.m_dStart = 4.123;
    c.m_dEnd = 6.789;
    c.m_dFrom = 0.123;
    c.m_dTo = 9.876;
    c.m_bUserLossComp = 1;
    c.m_dLossSlope = 0.10;
    c.m_dLossStart = 5.555;
    c.m_bUserVelocity = 0;
    c.m_dSamplesPerInch = 76.0;   // not the default velocity's 72.15
}

std::vector<BYTE> Bytes(const CCriteria& c)
{
    return Archived([&](CArchive& ar) { const_cast<CCriteria&>(c).Serialize(ar); });
}

TEST_F(OperatorData, TheTestEditorChangesOnlyWhatWasEdited)
{
    Open({{L"Top", 0, 50.0}});
    struct Edit {
        const char* what;
        std::function<void(HWND)> type;
        std::function<void(CCriteria&)> expect;   // the change to the definition
    } edits[] = {
        {"nothing", [](HWND) {}, [](CCriteria&) {}},
        {"the name", [](HWND h) { D::SetText(h, IDC_CRIT_NAME, L"Renamed"); },
         [](CCriteria& c) { c.m_strName = L"Renamed"; }},
        {"the loss start, typed in the display unit",
         [](HWND h) { D::SetText(h, IDC_CRIT_LOSS_START, L"3.0"); },
         [](CCriteria& c) { c.m_dLossStart = UnitsToInches(3.0, c.m_nUnits); }},
    };
    for (int units : {UNITS_INCHES, UNITS_FEET, UNITS_MILLIMETERS, UNITS_METERS, UNITS_NANOSECONDS, UNITS_PICOSECONDS})
        for (double slope : {0.10, 1.00})
            for (const Edit& e : edits) {
                SCOPED_TRACE(std::string(CString(UnitNames[units]).ToAnsi()) + ", slope " + std::to_string(slope) +
                             ", " + e.what);
                CCriteria& c = Def(0)->m_criteria;
                Awkward(c, units);
                c.m_dLossSlope = slope;
                CCriteria expected = c;
                e.expect(expected);
                ClickRow(View()->m_listDefs, 0);
                dialogs.Then([&](HWND h) {
                    e.type(h);
                    D::Click(h, IDOK);
                });
                Key(VK_F4);
                ASSERT_TRUE(dialogs.boxes.empty()) << CString(dialogs.boxes[0].text.c_str()).ToAnsi();
                EXPECT_EQ(Bytes(c), Bytes(expected));
                EXPECT_EQ(c.m_dLossSlope, slope);
                EXPECT_EQ(c.m_dStart, 4.123);
            }
}


// Limits stored apart from the target and tolerance (a file edited by hand, say 45/55 for a
// 190 Ohm target) judged every trace by values the editor never showed, and an unchanged Save
// kept them.
TEST_F(OperatorData, TheTestEditorSavesTheLimitsOfTheTargetAndToleranceItShows)
{
    Coupon(0, 50.0);
    Open({{L"Z50", 0, 50.0}});
    const struct {
        const char* what;
        double plus, minus;
        int locked;
        double storedMin, storedMax;   // as the file holds them
        double min, max;               // after Save
    } cases[] = {
        {"limits of another target", 10.0, 10.0, 1, 171.0, 209.0, 45.0, 55.0},
        {"unlocked, limits swapped", 10.0, 8.0, 0, 55.0, 46.0, 46.0, 55.0},
        {"locked, the minus tolerance stored as 0", 10.0, 0.0, 1, 45.0, 55.0, 45.0, 55.0},
        {"agreeing but for the last bit", 10.0, 10.0, 1, std::nextafter(45.0, 0.0), std::nextafter(55.0, 99.0),
         std::nextafter(45.0, 0.0), std::nextafter(55.0, 99.0)},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        CCriteria& c = Def(0)->m_criteria;
        c.m_dPlusPct = k.plus;
        c.m_dMinusPct = k.minus;
        c.m_bLocked = k.locked;
        c.m_dMin = k.storedMin;
        c.m_dMax = k.storedMax;
        Def(0)->m_trace.m_criteria = c;
        const CCriteria before = c;
        ClickRow(View()->m_listDefs, 0);
        dialogs.Then([](HWND h) { D::Click(h, IDOK); });
        Key(VK_F4);
        ASSERT_TRUE(dialogs.boxes.empty()) << CString(dialogs.boxes[0].text.c_str()).ToAnsi();
        EXPECT_EQ(c.m_dMin, k.min);
        EXPECT_EQ(c.m_dMax, k.max);
        if (k.min == k.storedMin && k.max == k.storedMax) {
            EXPECT_EQ(Bytes(c), Bytes(before));
        }
        // A trace at the target passes.
        ClickRow(View()->m_listDefs, 0);
        EXPECT_TRUE(Key(VK_RETURN));
        ASSERT_TRUE(dialogs.boxes.empty()) << CString(dialogs.boxes[0].text.c_str()).ToAnsi();
        EXPECT_TRUE(Def(0)->m_bMeasured);
        EXPECT_TRUE(Def(0)->m_trace.m_bPass) << View()->m_pLabelVerdict->GetText().ToAnsi();
        EXPECT_NE(View()->m_pLabelLimits->GetText().Find(L"Max Limit: 55.00"), -1);
    }
}

// An edit or an insert refills the definition list: after an edit the definition the operator
// had selected stays selected, after an insert the new definition is the selected one, so the
// next Enter tests the definition on the chart instead of saying that nothing is selected, and
// through that definition's channel.
TEST_F(OperatorData, AnEditKeepsTheSelectedDefinitionAndAnInsertSelectsTheNewOne)
{
    Coupon(0, 50.0);
    auto onChannel = [](const wchar_t* channel) {
        return [channel](HWND h) {
            if (channel != nullptr)
                D::SelectComboItem(h, IDC_CRIT_CHANNEL, channel);
            D::Click(h, IDOK);
        };
    };
    const struct {
        const char* what;
        std::function<void()> act;
        int selectedRow;   // the definition selected afterwards
        int channel;       // the channel the instrument is set to afterwards
    } cases[] = {
        {"F4, OK", [&] {
             dialogs.Then(onChannel(nullptr));
             Key(VK_F4);
         }, 1, 0},
        {"Insert, OK", [&] {
             dialogs.Then(onChannel(nullptr));
             Menu(ID_DEF_INSERT);
         }, 1, 0},   // before the selected one: the new row 1
        {"F4 to another channel, OK", [&] {
             dialogs.Then(onChannel(L"Differential - A"));
             Key(VK_F4);
         }, 1, 6},
        {"Insert on another channel, OK", [&] {
             dialogs.Then(onChannel(L"Differential - A"));
             Menu(ID_DEF_INSERT);
         }, 1, 6},
    };
    int n = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // A file of its own each time: opening the document already open keeps it as it is.
        CString file;
        file.Format(L"edited-%d.tds", n++);
        Open({{L"First", 0, 50.0}, {L"Second", 0, 50.0}, {L"Third", 0, 50.0}}, file);
        ClickRow(View()->m_listDefs, 1);
        ASSERT_EQ(theApp.m_nSelectedChannel, 0);
        const int before = View()->m_listDefs.GetItemCount();
        k.act();
        ASSERT_TRUE(dialogs.boxes.empty()) << CString(dialogs.boxes[0].text.c_str()).ToAnsi();
        CTraceDef* selected = Def(k.selectedRow);
        EXPECT_EQ(View()->SelectedDefinition(), selected);
        EXPECT_EQ(View()->m_listDefs.GetSelectedCount(), 1u);
        if (View()->m_listDefs.GetItemCount() > before) {
            EXPECT_EQ(selected->m_criteria.m_strName, frame->m_defaultCriteria.m_strName);
        } else {
            EXPECT_EQ(selected->m_criteria.m_strName, CString(L"Second"));
        }
        EXPECT_EQ(View()->m_trace.m_criteria.m_nID, selected->m_criteria.m_nID);   // the chart shows it
        EXPECT_EQ(selected->m_criteria.m_nChannel, k.channel);
        EXPECT_EQ(theApp.m_nSelectedChannel, k.channel);
        EXPECT_TRUE(Key(VK_RETURN));
        ASSERT_TRUE(dialogs.boxes.empty()) << CString(dialogs.boxes[0].text.c_str()).ToAnsi();
        EXPECT_TRUE(selected->m_bMeasured);
        Doc()->SetModifiedFlag(FALSE);
    }
}

// In a new document: Insert, Enter (which saves the Test Editor), Enter measures the new
// definition.
TEST_F(OperatorData, InANewDocumentInsertThenEnterTwiceMeasuresTheNewDefinition)
{
    Coupon(0, 50.0);
    dialogs.Then([](HWND h) { D::Click(h, IDOK); });   // the board details
    Menu(ID_FILE_NEW);
    ASSERT_NE(Doc(), nullptr);
    ASSERT_EQ(Doc()->m_pDefinitions, nullptr);
    dialogs.Then([](HWND h) {
        EXPECT_EQ(D::Caption(h), L"Test Editor");
        HWND focus = ::GetFocus();
        ::PostMessageW(focus != nullptr && ::IsChild(h, focus) ? focus : h, WM_KEYDOWN, VK_RETURN, 1);
    });
    EXPECT_FALSE(Key(VK_INSERT));
    CTraceDef* pNew = Doc()->m_pDefinitions;
    ASSERT_NE(pNew, nullptr);
    EXPECT_EQ(View()->SelectedDefinition(), pNew);
    EXPECT_TRUE(Key(VK_RETURN));
    EXPECT_TRUE(dialogs.boxes.empty()) << CString(dialogs.boxes[0].text.c_str()).ToAnsi();
    EXPECT_TRUE(pNew->m_bMeasured);
    EXPECT_NE(View()->m_pLabelVerdict->GetText(), CString(L"Untested"));
    Doc()->SetModifiedFlag(FALSE);
}

// ---- the chart shows what the lists hold -----------------------------------------------

// Deleted and cut definitions, deleted coupon rows and the traces shown from them: the chart
// never keeps a trace whose row has gone.
TEST_F(OperatorData, TheChartDropsATraceWhoseRowLeavesTheLists)
{
    Coupon(0, 50.0);
    Coupon(1, 50.0);
    const struct {
        const char* what;
        std::function<void()> show;     // what puts the trace on screen
        std::function<void()> remove;   // what takes its row away (or another row)
        bool gone;
    } cases[] = {
        {"a fresh measurement, its definition deleted", [&] { ClickRow(View()->m_listDefs, 0); Key(VK_RETURN); },
         [&] { ClickRow(View()->m_listDefs, 0); Key(VK_DELETE); }, true},
        {"a fresh measurement, its definition cut", [&] { ClickRow(View()->m_listDefs, 0); Key(VK_RETURN); },
         [&] { ClickRow(View()->m_listDefs, 0); Key('X', true); }, true},
        {"an unmeasured definition's empty trace, the definition deleted",
         [&] { ClickRow(View()->m_listDefs, 0); }, [&] { ClickRow(View()->m_listDefs, 0); Key(VK_DELETE); }, true},
        {"an accepted trace of the current coupon, its row deleted",
         [&] {
             MeasureAndAccept(0);
             ClickRow(View()->m_listCoupons, 0);
         },
         [&] {
             menus.Choose(ID_DEF_DELETE);
             ClickRow(View()->m_listCoupons, 0, true);
         },
         true},
        {"a logged coupon, the coupon deleted",
         [&] {
             MeasureAndAccept(0);
             LogCoupon();
             ClickRow(View()->m_listCoupons, 0);
         },
         [&] {
             menus.Choose(ID_DEF_DELETE);
             ClickRow(View()->m_listCoupons, 0, true);
         },
         true},
        {"a fresh measurement, another definition deleted", [&] { ClickRow(View()->m_listDefs, 0); Key(VK_RETURN); },
         [&] {
             Select(View()->m_listDefs, 1);   // selected without a click, which would show it
             Key(VK_DELETE);
         },
         false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Open({{L"D1", 0, 50.0}, {L"D2", 1, 50.0}}, L"chart.tds");
        k.show();
        const CString shown = View()->m_pLabelDuration->GetText();
        ASSERT_NE(shown.Find(L"Test: D1"), -1) << shown.ToAnsi();
        const CString verdict = View()->m_pLabelVerdict->GetText();
        k.remove();
        const CString duration = View()->m_pLabelDuration->GetText();
        if (k.gone) {
            EXPECT_EQ(duration.Find(L"D1"), -1) << duration.ToAnsi();
            EXPECT_EQ(View()->m_pLabelVerdict->GetText(), CString(L"Untested"));
            EXPECT_EQ(View()->m_trace.m_dAverage, 0.0);
        } else {
            EXPECT_EQ(duration, shown);
            EXPECT_EQ(View()->m_pLabelVerdict->GetText(), verdict);
        }
        // Undo brings the rows back; the chart is free to show them again.
        Key('Z', true);
        EXPECT_NE(DefNamed(L"D1"), nullptr);
        for (CDocument* d : Documents())
            d->SetModifiedFlag(FALSE);
        theApp.CloseAllDocuments(FALSE);
        Pump();
    }
}

// ---- one rule for the colour of a definition's row ----------------------------------------

// A definition's row shows its latest measurement's verdict in its colour from the moment
// it is measured, whether the list was filled since or not.
TEST_F(OperatorData, ADefinitionRowSaysTheSameHoweverTheListWasFilled)
{
    const COLORREF kPass = 0x0AC80A, kFail = 0x0A0AC8;
    // Name and Result columns, so that the verdict shows as text as well.
    Prefs().m_definitionColumns.m_nCount = 2;
    Prefs().m_definitionColumns.m_nIds[0] = COL_NAME;
    Prefs().m_definitionColumns.m_nIds[1] = COL_RESULT;
    const struct {
        const char* what;
        std::function<void()> fill;
    } fills[] = {
        {"as measured", [] {}},
        {"deleted and brought back", [&] {
             ClickRow(View()->m_listDefs, 0);
             Key(VK_DELETE);
             Key('Z', true);
         }},
        {"another definition pasted", [&] {
             ClickRow(View()->m_listDefs, 1);
             Key('C', true);
             Key('V', true);
         }},
        {"the columns chosen again", [&] {
             dialogs.Then([](HWND h) { D::Click(h, IDOK); });
             menus.Choose(ID_SELECT_COLUMNS);
             ClickRow(View()->m_listDefs, 0, true);
         }},
        {"the board details changed", [&] {
             dialogs.Then([](HWND h) {
                 D::SetText(h, IDC_BOARD_JOB_NUMBER, L"J-2");
                 D::Click(h, IDOK);
             });
             Menu(ID_PROPERTIES);
         }},
    };
    for (double ohms : {50.0, 70.0}) {
        Coupon(0, ohms);
        Open({{L"D1", 0, 50.0}, {L"D2", 1, 50.0}}, L"rows.tds");
        ClickRow(View()->m_listDefs, 0);
        EXPECT_TRUE(Key(VK_RETURN));
        CTraceDef* d1 = DefNamed(L"D1");
        ASSERT_TRUE(d1->m_bMeasured);
        const bool pass = d1->m_trace.m_bPass != 0;
        EXPECT_EQ(pass, ohms == 50.0);
        for (const auto& f : fills) {
            SCOPED_TRACE(std::string(f.what) + (pass ? ", passed" : ", failed"));
            f.fill();
            CXListCtrl& list = View()->m_listDefs;
            const int row = list.FindItemData((DWORD_PTR)d1);
            ASSERT_GE(row, 0);
            EXPECT_EQ(list.GetItemText(row, 1), CString(pass ? L"Pass" : L"Fail"));
            for (int col : {0, 1}) {
                COLORREF ink = 1, back = 1;
                ASSERT_TRUE(list.GetItemColors(row, col, ink, back));
                EXPECT_EQ(ink, pass ? kPass : kFail) << "column " << col;
            }
        }
        for (CDocument* d : Documents())
            d->SetModifiedFlag(FALSE);
        theApp.CloseAllDocuments(FALSE);
        Pump();
    }
}

// ---- the coupon dialog's job number --------------------------------------------------------

// The Job Number field shows the document's job number and takes no typing: nothing typed
// there would be kept.
TEST_F(OperatorData, CouponDetailsShowTheDocumentsJobNumberReadOnly)
{
    Coupon(0, 50.0);
    Open({{L"D1", 0, 50.0}});
    Doc()->m_strJobNumber = L"J-4711";
    MeasureAndAccept(0);
    std::vector<std::wstring> shown;
    bool readOnly = true;
    auto look = [&](HWND h) {
        shown.push_back(D::Text(h, IDC_COUPON_JOB_NUMBER));
        readOnly = readOnly && (D::Style(h, IDC_COUPON_JOB_NUMBER) & ES_READONLY) != 0;
    };
    dialogs.Then([&](HWND h) {
        look(h);
        ::ShowWindow(h, SW_SHOW);
        ::UpdateWindow(h);
        CRect rc;
        ::GetWindowRect(h, &rc);
        HDC dc = ::GetWindowDC(h);
        SavePicture(dc, 0, 0, rc.Width(), rc.Height(), ScreenshotPath(L"coupon-details.bmp").c_str());
        ::ReleaseDC(h, dc);
        D::Click(h, IDOK);
    });
    Menu(ID_LOG_COUPON_DATA);
    dialogs.Then([&](HWND h) {
        look(h);
        D::Click(h, IDOK);
    });
    Select(View()->m_listCoupons, 0);
    menus.Choose(ID_EDIT_COUPON);
    ClickRow(View()->m_listCoupons, 0, true);
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"J-4711", L"J-4711"}));
    EXPECT_TRUE(readOnly);
    EXPECT_EQ(Doc()->m_strJobNumber, CString(L"J-4711"));
}

}  // namespace
