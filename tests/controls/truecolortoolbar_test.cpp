#include "testwin.h"
#include "controls/truecolortoolbar.h"
#include <algorithm>

using namespace testwin;

namespace {

const COLORREF kGrey = RGB(192, 192, 192);
const COLORREF kBlue = RGB(0, 0, 200);
const int kButton = 40;
const int kHeight = 24;
const UINT kNormal = 700, kDisabled = 701, kMissing = 799;

// A copy of this test program with two 24-bit toolbar bitmaps added as resources, loaded as a
// resource module: the toolbar reads its bitmaps from the application's resource module.
class ResourceModule {
public:
    ResourceModule()
    {
        wchar_t self[MAX_PATH];
        ::GetModuleFileNameW(nullptr, self, MAX_PATH);
        m_path = TempPath(L"pelta_toolbar_res.exe");
        if (!::CopyFileW(self, m_path.c_str(), FALSE))
            return;
        std::vector<BYTE> dib = Dib();
        HANDLE h = ::BeginUpdateResourceW(m_path.c_str(), FALSE);
        if (!h)
            return;
        for (UINT id : {kNormal, kDisabled})
            ::UpdateResourceW(h, RT_BITMAP, MAKEINTRESOURCEW(id), MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL),
                              dib.data(), (DWORD)dib.size());
        if (!::EndUpdateResourceW(h, FALSE))
            return;
        m_module = ::LoadLibraryExW(m_path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        if (m_module) {
            m_previous = AfxGetResourceHandle();
            AfxSetResourceHandle(m_module);
        }
    }
    ~ResourceModule()
    {
        if (m_module) {
            AfxSetResourceHandle(m_previous);
            ::FreeLibrary(m_module);
        }
        ::DeleteFileW(m_path.c_str());
    }
    bool ok() const { return m_module != nullptr; }

    // Twelve buttons of 40 x 24 on grey: a blue square in each, grey in the lower-left corner.
    static std::vector<BYTE> Dib()
    {
        const int width = 12 * kButton, stride = width * 3;
        BITMAPINFOHEADER ih = {};
        ih.biSize = sizeof(ih);
        ih.biWidth = width;
        ih.biHeight = kHeight;
        ih.biPlanes = 1;
        ih.biBitCount = 24;
        ih.biCompression = BI_RGB;
        ih.biSizeImage = stride * kHeight;
        std::vector<BYTE> v(sizeof(ih) + ih.biSizeImage);
        memcpy(v.data(), &ih, sizeof(ih));
        BYTE* bits = v.data() + sizeof(ih);
        for (int row = 0; row < kHeight; row++) {
            int y = kHeight - 1 - row;
            for (int x = 0; x < width; x++) {
                int bx = x % kButton;
                COLORREF c = (bx >= 10 && bx < 30 && y >= 4 && y < 20) ? kBlue : kGrey;
                BYTE* p = bits + row * stride + x * 3;
                p[0] = GetBValue(c);
                p[1] = GetGValue(c);
                p[2] = GetRValue(c);
            }
        }
        return v;
    }

private:
    std::wstring m_path;
    HMODULE m_module = nullptr;
    HINSTANCE m_previous = nullptr;
};

struct ToolBarFixture : ::testing::Test {
    CHostWnd host;
    CTrueColorToolBar toolbar;
    void SetUp() override
    {
        ASSERT_TRUE(host.CreateHost(640, 200));
        ASSERT_TRUE(toolbar.CreateEx(&host, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP));
        UINT ids[12];
        for (int i = 0; i < 12; i++)
            ids[i] = 32800 + i;
        ASSERT_TRUE(toolbar.SetButtons(ids, 12));
    }
    void TearDown() override
    {
        if (host.GetSafeHwnd())
            host.DestroyWindow();
    }
    HIMAGELIST List(UINT msg) { return (HIMAGELIST)toolbar.SendMessage(msg, 0, 0); }
};

TEST_F(ToolBarFixture, InstallsTrueColourImageListsUntilTheFirstMissingBitmap)
{
    ResourceModule res;
    ASSERT_TRUE(res.ok());
    ASSERT_TRUE(toolbar.LoadTrueColorToolBar(kButton, kNormal));
    HIMAGELIST normal = List(TB_GETIMAGELIST);
    ASSERT_NE(normal, (HIMAGELIST) nullptr);
    EXPECT_EQ(ImageList_GetImageCount(normal), 12);
    int cx = 0, cy = 0;
    ImageList_GetIconSize(normal, &cx, &cy);
    EXPECT_EQ(cx, kButton);
    EXPECT_EQ(cy, kHeight);
    EXPECT_EQ(List(TB_GETHOTIMAGELIST), (HIMAGELIST) nullptr);
    EXPECT_EQ(List(TB_GETDISABLEDIMAGELIST), (HIMAGELIST) nullptr);

    // On screen the buttons show the blue squares on the toolbar's own face.
    toolbar.SetSizes(CSize(kButton + 7, kHeight + 6), CSize(kButton, kHeight));
    toolbar.MoveWindow(0, 0, 640, kHeight + 12);
    Repaint(host.GetSafeHwnd());
    CRect button;
    toolbar.GetItemRect(2, &button);
    EXPECT_GT(CountColour(toolbar.GetSafeHwnd(), button, kBlue), 100);
    EXPECT_EQ(CountColour(toolbar.GetSafeHwnd(), button, kGrey), 0);
    SaveWindowBmp(host.GetSafeHwnd(), L"controls_toolbar.bmp");

    // The lower-left pixel is the transparent colour: drawn on red, the grey turns red.
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bmp = ::CreateCompatibleBitmap(screen, kButton, kHeight);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(dc, bmp);
    RECT all = {0, 0, kButton, kHeight};
    HBRUSH red = ::CreateSolidBrush(RGB(255, 0, 0));
    ::FillRect(dc, &all, red);
    ::DeleteObject(red);
    ImageList_Draw(normal, 3, dc, 0, 0, ILD_TRANSPARENT);
    EXPECT_EQ(::GetPixel(dc, 2, 2), RGB(255, 0, 0));
    EXPECT_EQ(::GetPixel(dc, 20, 10), kBlue);
    ::SelectObject(dc, old);
    ::DeleteObject(bmp);
    ::DeleteDC(dc);

    // A hot bitmap the resources do not hold: FALSE, and the disabled list is not installed.
    EXPECT_FALSE(toolbar.LoadTrueColorToolBar(kButton, kNormal, kMissing, kDisabled));
    EXPECT_EQ(List(TB_GETHOTIMAGELIST), (HIMAGELIST) nullptr);
    EXPECT_EQ(List(TB_GETDISABLEDIMAGELIST), (HIMAGELIST) nullptr);
    EXPECT_NE(List(TB_GETIMAGELIST), (HIMAGELIST) nullptr);

    EXPECT_TRUE(toolbar.LoadTrueColorToolBar(kButton, kNormal, 0, kDisabled));
    EXPECT_NE(List(TB_GETDISABLEDIMAGELIST), (HIMAGELIST) nullptr);
    EXPECT_FALSE(toolbar.LoadTrueColorToolBar(kButton, kMissing));
}

TEST_F(ToolBarFixture, TheComboHistoryKeepsTenEntriesWithoutRepeats)
{
    CSmartComboBox& combo = toolbar.m_comboBox;
    ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWN, CRect(0, 0, 100, 200), &host, 5));
    EXPECT_EQ(combo.AddToHistory(0, _T("")), -1);
    for (int i = 0; i < 10; i++) {
        CString s;
        s.Format(_T("e%d"), i);
        EXPECT_EQ(combo.AddToHistory(i, s), i);
    }
    auto text = [&](int i) {
        CString s;
        combo.GetLBText(i, s);
        return s;
    };
    // Full: the last entry goes, the new one comes in front.
    EXPECT_EQ(combo.AddToHistory(0, _T("new")), 0);
    EXPECT_EQ(combo.GetCount(), 10);
    EXPECT_EQ(text(9), CString(_T("e8")));
    // Present already: it moves instead of appearing twice.
    EXPECT_EQ(combo.AddToHistory(0, _T("e3")), 0);
    EXPECT_EQ(combo.GetCount(), 10);
    int copies = 0;
    for (int i = 0; i < combo.GetCount(); i++)
        copies += text(i) == CString(_T("e3")) ? 1 : 0;
    EXPECT_EQ(copies, 1);
    // Entered again where it already stands, it stays there.
    EXPECT_EQ(combo.AddToHistory(0, _T("e3")), 0);
    EXPECT_EQ(text(0), CString(_T("e3")));
    // Moving down: the entries above the point close up first.
    EXPECT_EQ(combo.AddToHistory(5, _T("new")), 4);
    EXPECT_EQ(text(4), CString(_T("new")));
    EXPECT_EQ(combo.AddToHistory(4, _T("new")), 4);
    EXPECT_EQ(combo.GetCount(), 10);
}

TEST_F(ToolBarFixture, DropDownButtonsGetTheArrowStyle)
{
    EXPECT_EQ(toolbar.AddDropDownButton(&host, 32801, 0), 0);
    EXPECT_EQ(toolbar.AddDropDownButton(&host, 32805, 0), 1);
    EXPECT_TRUE(toolbar.SendMessage(TB_GETEXTENDEDSTYLE) & TBSTYLE_EX_DRAWDDARROWS);
    EXPECT_TRUE(toolbar.GetButtonStyle(1) & TBSTYLE_DROPDOWN);
    EXPECT_TRUE(toolbar.GetButtonStyle(5) & TBSTYLE_DROPDOWN);
    EXPECT_FALSE(toolbar.GetButtonStyle(2) & TBSTYLE_DROPDOWN);
}

// The button style read and written back leaves a button as enabled as it was: the state
// half carries TBBS_DISABLED (the enabled bit inverted) both ways.
TEST_F(ToolBarFixture, ButtonStyleRoundTripKeepsTheEnabledState)
{
    struct Case { UINT style; bool enabled; bool checked; } cases[] = {
        {TBBS_BUTTON, true, false}, {TBBS_BUTTON | TBBS_DISABLED, false, false},
        {TBBS_CHECKBOX | TBBS_CHECKED, true, true}, {TBBS_CHECKBOX | TBBS_CHECKED | TBBS_DISABLED, false, true},
    };
    for (const Case& c : cases) {
        toolbar.SetButtonStyle(3, c.style);
        EXPECT_EQ(toolbar.SendMessage(TB_ISBUTTONENABLED, 32803) != 0, c.enabled) << c.style;
        EXPECT_EQ(toolbar.GetButtonStyle(3), c.style);
        toolbar.SetButtonStyle(3, toolbar.GetButtonStyle(3));
        EXPECT_EQ(toolbar.SendMessage(TB_ISBUTTONENABLED, 32803) != 0, c.enabled) << c.style;
        EXPECT_EQ(toolbar.SendMessage(TB_ISBUTTONCHECKED, 32803) != 0, c.checked) << c.style;
        UINT id, style;
        int image;
        toolbar.GetButtonInfo(3, id, style, image);
        EXPECT_EQ(style, c.style);
    }
}

// A drop-down button stays enabled: pressing its arrow makes the toolbar control ask for the
// menu (TBN_DROPDOWN to the toolbar's parent); a disabled button would ask for nothing.
TEST_F(ToolBarFixture, DropDownButtonStaysEnabledAndItsArrowAsksForTheMenu)
{
    toolbar.AddDropDownButton(&host, 32802, 0);
    EXPECT_NE(toolbar.SendMessage(TB_ISBUTTONENABLED, 32802), 0);
    Pump();
    host.Clear();
    CRect rc;
    toolbar.SendMessage(TB_GETRECT, 32802, (LPARAM)&rc);
    CPoint arrow(rc.right - 3, rc.CenterPoint().y);
    toolbar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(arrow.x, arrow.y));
    toolbar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(arrow.x, arrow.y));
    Pump();
    std::vector<int> codes = host.Codes();
    EXPECT_NE(std::find(codes.begin(), codes.end(), (int)TBN_DROPDOWN), codes.end());
}

} // namespace
