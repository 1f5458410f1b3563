// The whole job from an empty document on the simulated instrument: two definitions made in
// the Test Editor, measured, accepted, logged as a coupon, saved and opened again. And a
// picture of the Test Editor for a person to look at.
#include "docview_fixture.h"
#include "instrument/tdrdeviceimpl.h"
#include "instrument/tdrrecords.h"
#include "platform/usbdriver/simusbdriver.h"
#include <cstdlib>

namespace {

using D = DialogDriver;

class WholeJobTest : public DocViewTest {
protected:
    void SetUp() override
    {
        m_pOldDriver = SetUsbDriver(&driver);
        ResetChannels();
        CSimTdrInstrument& dev = driver.AddInstrument(1, true);
        // A 50 Ohm coupon trace behind the probe on channel 0.
        SimCoupon coupon;
        coupon.sections = {{3000.0, 50.0}};
        dev.SetCoupon(0, coupon);
        theApp.m_device = CTdrDevice();
        ASSERT_EQ(theApp.m_device.Initialize(), 0);
        // The channel's calibration as the instrument would hold it for this model.
        TdrChannels[0].eocIndex = dev.CableEndIndex();
        TdrChannels[0].Z0 = CSimTdrInstrument::ReferenceImpedance(0);
        TdrChannels[0].incidentLevel = 25000.0;
        theApp.m_bTdrReady = 1;
        DocViewTest::SetUp();
        frame->m_nXOrigin = XORIGIN_END_OF_PROBE;   // positions from the end of the probe
        frame->m_bSounds = 0;
    }
    void TearDown() override
    {
        DocViewTest::TearDown();
        // The instrument's handles are the simulated driver's: they close while it is there.
        theApp.m_device.Impl()->Close();
        theApp.m_bTdrReady = 0;
        theApp.m_bNotResponding = 0;
        theApp.m_nSelectedChannel = -1;
        ResetChannels();
        SetUsbDriver(m_pOldDriver);
    }
    static void ResetChannels()
    {
        for (CChannel& c : TdrChannels)
            c = CChannel();
        AggressiveMode = 0;
    }
    void InsertDefinition(LPCWSTR name, LPCWSTR target)
    {
        Select(view->m_listDefs, {});
        D d;
        std::wstring n = name, t = target;
        d.Then([n, t](HWND h) {
            D::SetText(h, 6079, n.c_str());
            D::SetText(h, 6086, t.c_str());
            D::Click(h, IDOK);
        });
        Command(ID_DEF_INSERT);
        EXPECT_TRUE(d.boxes.empty());
    }
    void MeasureAndAccept(int row)
    {
        Select(view->m_listDefs, {row});
        EXPECT_EQ(view->SendMessage(WM_PERFORM_TEST), 0);
        EXPECT_EQ(view->SendMessage(WM_ACCEPT_TRACE), 0);
    }

    CSimUsbDriver driver;
    IUsbDriver* m_pOldDriver = nullptr;
};

TEST_F(WholeJobTest, FromAnEmptyDocumentToALoggedCouponSavedAndOpenedAgain)
{
    ASSERT_EQ(doc->m_pDefinitions, nullptr);
    InsertDefinition(L"Trace 50", L"50");
    InsertDefinition(L"Trace 60", L"60");
    ASSERT_EQ(Names(), (std::vector<std::wstring>{L"Trace 50", L"Trace 60"}));
    EXPECT_EQ(IDs(), (std::vector<int>{0, 1}));

    MeasureAndAccept(0);
    MeasureAndAccept(1);
    CTraceDef* a = Definition(0);
    CTraceDef* b = Definition(1);
    ASSERT_TRUE(a->m_bMeasured && b->m_bMeasured);
    EXPECT_NEAR(a->m_trace.m_dAverage, 50.0, 1.0);
    EXPECT_EQ(a->m_trace.m_bPass, 1);
    EXPECT_EQ(b->m_trace.m_bPass, 0);   // 50 Ohms against 54 to 66
    EXPECT_EQ(view->m_listCoupons.GetItemCount(), 2);

    D logging;
    logging.Then([](HWND h) {
        D::SetText(h, 6079, L"C-001");
        D::SetText(h, 6093, L"Ann");
        D::Click(h, IDOK);
    });
    Command(ID_LOG_COUPON_DATA);
    ASSERT_EQ(Logged().size(), 2u);

    const CString path = tmp.Path(L"job.tds");
    ASSERT_TRUE(doc->DoSave(path));
    EXPECT_FALSE(doc->IsModified());
    tmpl->CloseAllDocuments(FALSE);
    ASSERT_TRUE(Open(path));

    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Trace 50", L"Trace 60"}));
    EXPECT_EQ(IDs(), (std::vector<int>{0, 1}));
    EXPECT_DOUBLE_EQ(Definition(1)->m_criteria.m_dTarget, 60.0);
    EXPECT_EQ(doc->m_nNextDefinitionID, 2);
    EXPECT_EQ(doc->m_nNextCouponID, 1);
    std::vector<ZTrace*> logged = Logged();
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0]->m_strName, L"Trace 50");
    EXPECT_EQ(logged[1]->m_strName, L"Trace 60");
    for (ZTrace* t : logged) {
        EXPECT_EQ(t->m_strSerial, L"C-001");
        EXPECT_EQ(t->m_strOperator, L"Ann");
        EXPECT_EQ(t->m_nCouponID, 0);
        EXPECT_EQ(t->m_bCouponPass, 0);
        EXPECT_NEAR(t->m_dAverage, 50.0, 1.0);
    }
    EXPECT_EQ(logged[0]->m_bPass, 1);
    EXPECT_EQ(logged[1]->m_bPass, 0);
    EXPECT_EQ(view->m_listDefs.GetItemCount(), 2);
    EXPECT_EQ(view->m_listCoupons.GetItemCount(), 2);
}

// With PELTA_SHOT_DIR set, the Test Editor stays open over the program's window until the
// file "editor-shot-done" appears in that folder (a minute at most), so that the screen can
// be photographed; "editor-open" in the folder says it is up.
TEST_F(WholeJobTest, TestEditorPicture)
{
    wchar_t dir[MAX_PATH] = {};
    if (!::GetEnvironmentVariableW(L"PELTA_SHOT_DIR", dir, MAX_PATH))
        GTEST_SKIP() << "PELTA_SHOT_DIR not set";
    InsertDefinition(L"Trace 50", L"50");
    MeasureAndAccept(0);
    Select(view->m_listDefs, {0});
    const CString folder = dir;
    D d;
    d.Then([&](HWND h) {
        D::Click(h, IDC_CRIT_TOL_OHMS);
        D::SelectComboItem(h, IDC_CRIT_UNITS, L"Millimeters");
        ::ShowWindow(h, SW_SHOW);   // the modal loop would show it only once idle
        ::UpdateWindow(h);
        WriteAll(folder + L"\\editor-open", {'1'});
        const DWORD start = ::GetTickCount();
        while (::GetFileAttributesW(folder + L"\\editor-shot-done") == INVALID_FILE_ATTRIBUTES &&
               ::GetTickCount() - start < 60000) {
            MSG m;
            while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
                ::DispatchMessageW(&m);
            ::Sleep(50);
        }
        D::Click(h, IDCANCEL);
    });
    Command(ID_DEF_EDIT);
    ::DeleteFileW(folder + L"\\editor-open");
    ::DeleteFileW(folder + L"\\editor-shot-done");
}

}  // namespace
