// Colour button and colour popup: the popup opened from the button, colours chosen with mouse
// and keys, the messages the host dialog receives, cancel, the automatic and more-colours cells.
#include <gtest/gtest.h>
#include "controls/colorbutton.h"
#include "dialogtemplate.h"
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Id of the button in the dialog template; it is also the lParam of every colour message the host
// receives.
const int IDC_COLOUR = 1001;
// The host member's starting colour, so RED is what the button shows after the dialog comes up.
const COLORREF RED = RGB(255, 0, 0);
// Equal to entry 9 of the popup's colour table.
const COLORREF ORANGE = RGB(255, 104, 32);

// Message, wParam taken as a colour, and lParam; the equality operator and the printer let whole
// vectors be compared and shown readably on failure.
struct Received {
    UINT message;
    COLORREF colour;
    LPARAM lParam;
    bool operator==(const Received& o) const { return message == o.message && colour == o.colour && lParam == o.lParam; }
};

std::ostream& operator<<(std::ostream& os, const Received& r)
{
    char buf[64];
    snprintf(buf, sizeof buf, "{%u, 0x%08lX, %ld}", r.message, (unsigned long)r.colour, (long)r.lParam);
    return os << buf;
}

// The host dialog: binds the colour button by data exchange and records what it is sent.
class CHostDialog : public CDialog {
public:
    // Subclassed by DDX_Control during the UpdateData(FALSE) that CDialog::OnInitDialog performs.
    CColorButton m_button;
    // Copied into the button when the dialog comes up; UpdateData(TRUE) copies the button's colour
    // back.
    COLORREF m_crColour = RED;
    std::vector<Received> m_received;

    // Runs at dialog start and on each UpdateData; the button is bound first, and its colour is
    // exchanged afterwards.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, IDC_COLOUR, m_button);
        DDX_ColorButton(pDX, IDC_COLOUR, m_crColour);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The range check must cover every colour message the tests expect, drop-down and close-up
        // included.
        if (message >= WM_COLOR_SELCHANGE && message <= WM_COLOR_SELENDCANCEL)
            m_received.push_back({message, (COLORREF)wParam, lParam});
        return CDialog::WindowProc(message, wParam, lParam);
    }
};

void Pump()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (!AfxPreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
}

// The open popup is the window that holds the mouse.
CColourPopup* OpenPopup()
{
    // FromHandlePermanent finds only windows MFC has attached, and the cast gives null when no
    // window holds the mouse or the holder is not a colour popup.
    return dynamic_cast<CColourPopup*>(CWnd::FromHandlePermanent(::GetCapture()));
}

// Cell centre in popup client coordinates; text cells have negative indices.
CPoint CellCentre(CColourPopup* popup, int cell)
{
    CRect r;
    popup->CellRect(cell, r);
    CPoint p = r.CenterPoint();
    if (cell < 0)   // the text cells are hit one margin to the right and below
        p.Offset(popup->GetMargin(), popup->GetMargin());
    return p;
}

// A synthetic move, so the popup highlights that cell as if the mouse were there.
void MoveTo(CColourPopup* popup, int cell)
{
    CPoint p = CellCentre(popup, cell);
    popup->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
}

// Sent directly with a repeat count of 1, bypassing the message loop and any pre-translation.
void Key(CWnd* wnd, UINT vk)
{
    wnd->SendMessage(WM_KEYDOWN, vk, 1);
}

// Copies what a window shows into a 32-bit top-down pixel array.
struct Capture {
    // Size of the whole window, non-client area included.
    int cx = 0, cy = 0;
    std::vector<DWORD> bits;
    // A 32-bit DIB pixel holds red in bits 16 to 23 and blue in the low byte, while a COLORREF has
    // red in the low byte, so the channels are swapped back through RGB.
    COLORREF At(int x, int y) const
    {
        DWORD v = bits[(size_t)y * cx + x];
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }
};

// Repaints synchronously, then copies the window DC, non-client area included, into a DIB section.
// GdiFlush makes sure the blit has finished before the bits are read.
Capture Grab(HWND hWnd)
{
    ::RedrawWindow(hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    Capture c;
    RECT r;
    ::GetWindowRect(hWnd, &r);
    c.cx = r.right - r.left;
    c.cy = r.bottom - r.top;
    HDC hdcWnd = ::GetWindowDC(hWnd);
    HDC hdcMem = ::CreateCompatibleDC(hdcWnd);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = c.cx;
    // A negative height makes the DIB top-down, so row 0 is the top row, as At expects.
    bi.bmiHeader.biHeight = -c.cy;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* pBits = nullptr;
    HBITMAP hbm = ::CreateDIBSection(hdcMem, &bi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(hdcMem, hbm);
    ::BitBlt(hdcMem, 0, 0, c.cx, c.cy, hdcWnd, 0, 0, SRCCOPY);
    ::GdiFlush();
    // 32-bit rows need no padding, so cx*cy DWORDs are exactly the image.
    c.bits.assign((DWORD*)pBits, (DWORD*)pBits + (size_t)c.cx * c.cy);
    ::SelectObject(hdcMem, old);
    ::DeleteObject(hbm);
    ::DeleteDC(hdcMem);
    ::ReleaseDC(hWnd, hdcWnd);
    return c;
}

// Writes the capture as an uncompressed 32-bit BMP and silently does nothing if the file cannot be
// opened.
void SaveBmp(const Capture& c, const char* path)
{
    FILE* f = fopen(path, "wb");
    if (!f) return;
    BITMAPFILEHEADER fh{};
    BITMAPINFOHEADER ih{};
    ih.biSize = sizeof ih;
    ih.biWidth = c.cx;
    // Stays top-down, so the rows can be written in the order they are stored.
    ih.biHeight = -c.cy;
    ih.biPlanes = 1;
    ih.biBitCount = 32;
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof fh + sizeof ih;
    // Headers plus 4 bytes per pixel.
    fh.bfSize = fh.bfOffBits + (DWORD)(c.bits.size() * 4);
    fwrite(&fh, sizeof fh, 1, f);
    fwrite(&ih, sizeof ih, 1, f);
    fwrite(c.bits.data(), 4, c.bits.size(), f);
    fclose(f);
}

// The dialog is built from an in-memory template with one button, created modeless, moved to
// (100,100) and shown; SetUp pumps so that the first data exchange and painting are done before
// each test.
class ColourButtonTest : public ::testing::Test {
protected:
    DialogTemplate tpl{L"Colours", 200, 120, WS_POPUP | WS_CAPTION};
    CHostDialog dlg;

    void SetUp() override
    {
        tpl.Button(IDC_COLOUR, L"", 10, 10, 50, 14);
        ASSERT_TRUE(dlg.CreateIndirect(tpl.Get(), nullptr));
        dlg.SetWindowPos(nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        dlg.ShowWindow(SW_SHOW);
        Pump();
    }
    // Any popup left open by a failed check is closed before its dialog is destroyed.
    void TearDown() override
    {
        if (CColourPopup* p = OpenPopup())
            p->DestroyWindow();
        if (dlg.GetSafeHwnd())
            dlg.DestroyWindow();
        Pump();
    }
    // Opens the popup as a click would and clears the messages received so far, so that tests see
    // only what happens after the drop-down. Returns null if no popup holds the mouse.
    CColourPopup* Open()
    {
        dlg.m_button.SendMessage(BM_CLICK);
        Pump();
        CColourPopup* popup = OpenPopup();
        dlg.m_received.clear();
        return popup;
    }
    // The lParam that every colour message should carry.
    LPARAM Id() const { return IDC_COLOUR; }
};

// The table holds 40 entries; names are compared exactly, character for character.
TEST(ColourTable, FortyNamedColoursInRowsOfEight)
{
    ASSERT_EQ(CColourPopup::PopupColourCount, 40);
    struct { int index; COLORREF value; LPCWSTR name; } cases[] = {
        {0, 0x000000, L"Black"},      {1, 0x002AA5, L"Brown"},        {9, 0x2068FF, L"Orange"},
        {16, 0x0000FF, L"Red"},       {29, 0xFFFFC0, L"Skyblue"},     {35, 0x98FB98, L"Pale green "},
        {37, 0x8B8368, L"Pale blue"}, {39, 0xFFFFFF, L"White"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CColourPopup::PopupColours[c.index].crColour, c.value) << c.index;
        EXPECT_STREQ(CColourPopup::PopupColours[c.index].szName, c.name) << c.index;
    }
}

// Binding makes the template's push button owner-drawn.
TEST_F(ColourButtonTest, BindingMakesTheButtonOwnerDrawnAndExchangesTheColour)
{
    EXPECT_EQ(dlg.m_button.GetStyle() & BS_TYPEMASK, (DWORD)BS_OWNERDRAW);
    EXPECT_EQ(dlg.m_button.GetColor(), RED);   // set from the member when the dialog came up
    dlg.m_button.SetColor(ORANGE);
    dlg.UpdateData(TRUE);
    EXPECT_EQ(dlg.m_crColour, ORANGE);

    // A button with no window still has defaults: the automatic colour, COLOR_APPWORKSPACE shown
    // for it, and live preview off.
    CColorButton fresh;
    EXPECT_EQ(fresh.GetColor(), CLR_AUTOMATIC_COLOUR);
    EXPECT_EQ(fresh.GetAutomaticColor(), ::GetSysColor(COLOR_APPWORKSPACE));
    EXPECT_FALSE(fresh.GetLivePreview());
}

// A click opens the popup and sends one drop-down message carrying the current colour and the
// control id. The popup's top-left sits at the button's bottom-left.
TEST_F(ColourButtonTest, ClickOpensThePopupUnderTheButtonAndTellsTheHost)
{
    dlg.m_button.SendMessage(BM_CLICK);
    Pump();
    CColourPopup* popup = OpenPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(dlg.m_button.IsPopupOpen());
    ASSERT_EQ(dlg.m_received.size(), 1u);
    EXPECT_EQ(dlg.m_received[0], (Received{WM_COLOR_DROPDOWN, RED, Id()}));

    CRect button, window;
    dlg.m_button.GetWindowRect(button);
    popup->GetWindowRect(window);
    EXPECT_EQ(window.left, button.left);
    EXPECT_EQ(window.top, button.bottom);

    // Red is shown as the chosen cell (row 2, column 0); nothing is highlighted yet.
    EXPECT_EQ(popup->GetChosenCell(), 16);
    // Rows of eight: 16 / 8 = 2 and 16 % 8 = 0.
    EXPECT_EQ(popup->CellRow(16), 2);
    EXPECT_EQ(popup->CellColumn(16), 0);
    // -1 means that no cell is highlighted.
    EXPECT_EQ(popup->GetHighlightedCell(), -1);
}

// With both text cells present, the grid has 8 columns and 5 rows of box-sized cells below the
// automatic cell, and the more cell lies below the grid.
TEST_F(ColourButtonTest, LayoutWithBothTextCells)
{
    CColourPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    const int m = popup->GetMargin();
    const int b = popup->GetBoxSize();
    EXPECT_EQ(popup->GetColumnCount(), 8);
    EXPECT_EQ(popup->GetRowCount(), 5);
    CRect autoCell = popup->GetAutomaticCellRect();
    CRect moreCell = popup->GetMoreCellRect();
    ASSERT_FALSE(autoCell.IsRectEmpty());
    ASSERT_FALSE(moreCell.IsRectEmpty());

    CRect first, last;
    popup->CellRect(0, first);
    popup->CellRect(39, last);
    EXPECT_EQ(first.left, m);
    // The grid's top lies two margins plus the automatic cell's height down the client area.
    EXPECT_EQ(first.top, 2 * m + autoCell.Height());
    EXPECT_EQ(last.right - first.left, 8 * b);
    EXPECT_EQ(last.bottom - first.top, 5 * b);
    EXPECT_GE(moreCell.top, last.bottom);   // the more cell lies below the grid

    CRect client;
    popup->GetClientRect(client);
    EXPECT_GE(client.Width(), 8 * b + 2 * m);
    EXPECT_EQ(autoCell.Width(), client.Width() - 2 * m);

    // One tool per colour cell, named after its colour.
    CToolTipCtrl& tips = popup->GetToolTips();
    ASSERT_EQ(tips.GetToolCount(), 40);
    TOOLINFOW ti{};
    ti.cbSize = sizeof(ti);
    wchar_t text[80] = {0};
    ti.lpszText = text;   // all tools share one id, so they are read by position
    // Tool 35 in enumeration order is the one for cell 35, as its rectangle confirms, so the tools
    // were added in cell order.
    ASSERT_TRUE(tips.SendMessage(TTM_ENUMTOOLSW, 35, (LPARAM)&ti));
    EXPECT_STREQ(text, L"Pale green ");
    CRect cell;
    popup->CellRect(35, cell);
    EXPECT_EQ(CRect(ti.rect), cell);
}

// Start colour, whether the automatic and more texts are given, and the cell the popup should show
// as chosen.
struct CellCase { COLORREF colour; bool withAuto; bool withMore; int cell; };

// The automatic colour picks the automatic cell, or the more cell when there is none. A colour not
// in the table picks the more cell, or -1 without one. Table colours pick their index.
TEST(ColourPopupCells, CellForColour)
{
    const CellCase cases[] = {
        {CLR_AUTOMATIC_COLOUR, true, true, CColourPopup::DEFAULT_BOX_VALUE},
        {CLR_AUTOMATIC_COLOUR, false, true, CColourPopup::CUSTOM_BOX_VALUE},
        {RGB(1, 2, 3), true, true, CColourPopup::CUSTOM_BOX_VALUE},
        {RGB(1, 2, 3), true, false, -1},
        {RED, true, true, 16},
        {RGB(255, 255, 255), false, false, 39},
    };
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), L"owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    for (const CellCase& c : cases) {
        // The constructor creates the window at once; GetSafeHwnd shows whether that worked.
        CColourPopup* popup = new CColourPopup(CPoint(0, 0), c.colour, &owner, c.withAuto ? L"Automatic" : nullptr,
                                               c.withMore ? L"More Colors..." : nullptr);
        ASSERT_NE(popup->GetSafeHwnd(), nullptr);
        EXPECT_EQ(popup->GetChosenCell(), c.cell) << std::hex << c.colour << " " << c.withAuto << c.withMore;
        ::ReleaseCapture();
        popup->DestroyWindow();   // deletes the popup
    }
    owner.DestroyWindow();
}

// Hovering cell 9 then releasing on it closes the popup and sets orange. The final SELCHANGE is
// sent because orange differs from the starting red.
TEST_F(ColourButtonTest, MouseChoosesAColour)
{
    CColourPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    HWND hPopup = popup->m_hWnd;
    MoveTo(popup, 9);   // orange
    EXPECT_EQ(popup->GetHighlightedCell(), 9);
    CPoint p = CellCentre(popup, 9);
    popup->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    Pump();

    // The popup destroyed its own window after the choice.
    EXPECT_FALSE(::IsWindow(hPopup));
    EXPECT_FALSE(dlg.m_button.IsPopupOpen());
    EXPECT_EQ(dlg.m_button.GetColor(), ORANGE);
    std::vector<Received> expected = {
        {WM_COLOR_SELCHANGE, ORANGE, Id()},
        {WM_COLOR_CLOSEUP, ORANGE, Id()},
        {WM_COLOR_SELENDOK, ORANGE, Id()},
        {WM_COLOR_SELCHANGE, ORANGE, Id()},
    };
    EXPECT_EQ(dlg.m_received, expected);
}

TEST_F(ColourButtonTest, ClickOutsideThePopupCancels)
{
    CColourPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    MoveTo(popup, 20);
    // The release lies outside the popup: after the hover SELCHANGE for cell 20, the popup reports
    // close-up and cancel, both with the original colour.
    popup->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(-30, -30));
    Pump();
    EXPECT_EQ(dlg.m_button.GetColor(), RED);
    ASSERT_EQ(dlg.m_received.size(), 3u);
    EXPECT_EQ(dlg.m_received[1], (Received{WM_COLOR_CLOSEUP, RED, Id()}));
    EXPECT_EQ(dlg.m_received[2], (Received{WM_COLOR_SELENDCANCEL, RED, Id()}));
}

TEST_F(ColourButtonTest, EscapeAfterSeveralCellsRestoresTheInitialColour)
{
    // With live preview on, the button's colour follows each highlighted cell.
    dlg.m_button.SetLivePreview(true);
    CColourPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    for (int cell : {3, 4, 12})
        MoveTo(popup, cell);
    EXPECT_EQ(dlg.m_button.GetColor(), CColourPopup::PopupColours[12].crColour);   // live preview
    // Escape restores the colour from before the popup opened, not the last previewed one, and
    // reports close-up and cancel with it.
    Key(popup, VK_ESCAPE);
    Pump();

    EXPECT_EQ(dlg.m_button.GetColor(), RED);
    std::vector<Received> expected = {
        {WM_COLOR_SELCHANGE, CColourPopup::PopupColours[3].crColour, Id()},
        {WM_COLOR_SELCHANGE, CColourPopup::PopupColours[4].crColour, Id()},
        {WM_COLOR_SELCHANGE, CColourPopup::PopupColours[12].crColour, Id()},
        {WM_COLOR_CLOSEUP, RED, Id()},
        {WM_COLOR_SELENDCANCEL, RED, Id()},
    };
    EXPECT_EQ(dlg.m_received, expected);
}

// Accepting the colour the button already had ends without the trailing SELCHANGE that
// MouseChoosesAColour expects.
TEST_F(ColourButtonTest, AcceptingTheSameColourSendsNoFinalChange)
{
    CColourPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    MoveTo(popup, 16);
    Key(popup, VK_RETURN);
    Pump();
    std::vector<Received> expected = {
        {WM_COLOR_SELCHANGE, RED, Id()},
        {WM_COLOR_CLOSEUP, RED, Id()},
        {WM_COLOR_SELENDOK, RED, Id()},
    };
    EXPECT_EQ(dlg.m_received, expected);
}

// Hovering cell 5 then the automatic cell gives two SELCHANGEs (index 1 is the automatic one);
// Space accepts. The colour was automatic already, so four messages end with SELENDOK.
TEST_F(ColourButtonTest, AutomaticCell)
{
    dlg.m_button.SetColor(CLR_AUTOMATIC_COLOUR);
    CColourPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetChosenCell(), CColourPopup::DEFAULT_BOX_VALUE);
    MoveTo(popup, 5);
    MoveTo(popup, CColourPopup::DEFAULT_BOX_VALUE);
    EXPECT_EQ(popup->GetHighlightedCell(), CColourPopup::DEFAULT_BOX_VALUE);
    Key(popup, VK_SPACE);
    Pump();
    EXPECT_EQ(dlg.m_button.GetColor(), CLR_AUTOMATIC_COLOUR);
    ASSERT_EQ(dlg.m_received.size(), 4u);
    EXPECT_EQ(dlg.m_received[1], (Received{WM_COLOR_SELCHANGE, CLR_AUTOMATIC_COLOUR, Id()}));
    EXPECT_EQ(dlg.m_received[3], (Received{WM_COLOR_SELENDOK, CLR_AUTOMATIC_COLOUR, Id()}));
}

// The colour dialog of the more cell, replaced for the tests.
struct ColourDialogScript {
    INT_PTR answer = IDOK;
    COLORREF chosen = 0;
    HWND deactivate = nullptr;   // popup told that the application lost activation meanwhile
    // Whether the popup window still existed right after the simulated loss of activation.
    bool popupAliveAfter = false;
    int calls = 0;
    DWORD flags = 0;
    COLORREF initial = 0;
};

// Records the flags and the starting colour the popup set. If asked, it sends WM_ACTIVATEAPP with
// FALSE to the popup while the dialog is "running". It writes the chosen colour whatever the
// answer is.
INT_PTR ScriptedColourDialog(CColorDialog* pDialog, void* pUser)
{
    ColourDialogScript* s = (ColourDialogScript*)pUser;
    s->calls++;
    s->flags = pDialog->m_cc.Flags;
    s->initial = pDialog->m_cc.rgbResult;
    if (s->deactivate != nullptr) {
        ::SendMessageW(s->deactivate, WM_ACTIVATEAPP, FALSE, 0);
        s->popupAliveAfter = ::IsWindow(s->deactivate) != FALSE;
    }
    pDialog->m_cc.rgbResult = s->chosen;
    return s->answer;
}

// Dialog answer, the final message expected at index 2, and the colour the button ends with.
struct MoreCase { INT_PTR answer; UINT finalMessage; COLORREF result; };

class MoreColoursTest : public ColourButtonTest, public ::testing::WithParamInterface<MoreCase> {};

// Enter on the more cell runs the colour dialog once with full-open and any-colour flags, starting
// from the button's colour. OK takes the dialog's colour; cancel keeps red. The popup is closed in
// both cases.
TEST_P(MoreColoursTest, MoreCellRunsTheColourDialog)
{
    const MoreCase c = GetParam();
    ColourDialogScript script;
    script.answer = c.answer;
    script.chosen = RGB(18, 52, 86);
    AfxSetColorDialogHook(ScriptedColourDialog, &script);
    CColourPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    MoveTo(popup, CColourPopup::CUSTOM_BOX_VALUE);
    Key(popup, VK_RETURN);
    Pump();
    // Removed before the checks below, so none of them can end the test with the hook still
    // installed.
    AfxSetColorDialogHook(nullptr);

    EXPECT_EQ(script.calls, 1);
    EXPECT_EQ(script.flags & (CC_FULLOPEN | CC_ANYCOLOR), (DWORD)(CC_FULLOPEN | CC_ANYCOLOR));
    EXPECT_EQ(script.initial, RED);
    EXPECT_EQ(dlg.m_button.GetColor(), c.result);
    ASSERT_GE(dlg.m_received.size(), 3u);
    EXPECT_EQ(dlg.m_received[0], (Received{WM_COLOR_SELCHANGE, RED, Id()}));   // more cell: the initial colour
    EXPECT_EQ(dlg.m_received[2], (Received{c.finalMessage, c.result, Id()}));
    EXPECT_EQ(OpenPopup(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Answers, MoreColoursTest,
                         ::testing::Values(MoreCase{IDOK, WM_COLOR_SELENDOK, RGB(18, 52, 86)},
                                           MoreCase{IDCANCEL, WM_COLOR_SELENDCANCEL, RED}));

// Losing activation while the colour dialog runs does not destroy the popup until the dialog
// returns. A cancel with red is reported first (index 2); the dialog's OK still applies afterwards
// (index 4) and sets the button's colour.
TEST_F(ColourButtonTest, DeactivationWhileTheColourDialogRunsKeepsThePopupUntilItReturns)
{
    ColourDialogScript script;
    script.chosen = RGB(18, 52, 86);
    CColourPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    // Aimed at the popup so that the script's WM_ACTIVATEAPP reaches it in the middle of the
    // dialog.
    script.deactivate = popup->m_hWnd;
    AfxSetColorDialogHook(ScriptedColourDialog, &script);
    MoveTo(popup, CColourPopup::CUSTOM_BOX_VALUE);
    Key(popup, VK_RETURN);
    Pump();
    AfxSetColorDialogHook(nullptr);

    EXPECT_TRUE(script.popupAliveAfter);
    EXPECT_FALSE(::IsWindow(script.deactivate));
    EXPECT_EQ(dlg.m_button.GetColor(), RGB(18, 52, 86));
    ASSERT_EQ(dlg.m_received.size(), 6u);
    EXPECT_EQ(dlg.m_received[2], (Received{WM_COLOR_SELENDCANCEL, RED, Id()}));
    EXPECT_EQ(dlg.m_received[4], (Received{WM_COLOR_SELENDOK, RGB(18, 52, 86), Id()}));
}

// Arrow keys: from a highlighted start cell, the cell reached.
struct KeyCase { bool texts; int start; std::vector<UINT> keys; int end; };

// Needs no dialog: each case builds its own popup on a bare owner window.
class PopupKeysTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(PopupKeysTest, ArrowKeysMoveTheHighlight)
{
    const KeyCase c = GetParam();
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), L"owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    // Red is the starting colour; texts decides whether the automatic and more cells exist.
    CColourPopup* popup = new CColourPopup(CPoint(50, 50), RED, &owner, c.texts ? L"Automatic" : nullptr,
                                           c.texts ? L"More Colors..." : nullptr);
    ASSERT_NE(popup->GetSafeHwnd(), nullptr);
    // The start cell is highlighted with the mouse first, and that is checked before any key is
    // pressed.
    MoveTo(popup, c.start);
    ASSERT_EQ(popup->GetHighlightedCell(), c.start);
    for (UINT vk : c.keys)
        Key(popup, vk);
    EXPECT_EQ(popup->GetHighlightedCell(), c.end);
    ::ReleaseCapture();
    popup->DestroyWindow();
    owner.DestroyWindow();
}

// Short names for the text cells' indices in the cases below.
const int AUTO = CColourPopup::DEFAULT_BOX_VALUE;
const int MORE = CColourPopup::CUSTOM_BOX_VALUE;

// With text cells, left and right step through the cells in order across row ends (7 and 8), and
// down moves eight cells (12, 20, 28). Moving past the grid's first or last row or cell reaches
// the automatic cell at the top or the more cell at the bottom. Without them, the same moves wrap:
// 39 to 0, 0 to 39, up from 2 to 39, down from 35 to 0.
INSTANTIATE_TEST_SUITE_P(Moves, PopupKeysTest, ::testing::Values(
    KeyCase{true, 39, {VK_RIGHT}, MORE},
    KeyCase{true, 0, {VK_LEFT}, AUTO},
    KeyCase{true, 3, {VK_UP}, AUTO},
    KeyCase{true, AUTO, {VK_DOWN}, 0},
    KeyCase{true, AUTO, {VK_UP}, MORE},
    KeyCase{true, AUTO, {VK_RIGHT}, 0},
    KeyCase{true, MORE, {VK_DOWN}, AUTO},
    KeyCase{true, MORE, {VK_UP}, 39},
    KeyCase{true, MORE, {VK_LEFT}, 39},
    KeyCase{true, 7, {VK_RIGHT}, 8},
    KeyCase{true, 8, {VK_LEFT}, 7},
    KeyCase{true, 12, {VK_DOWN, VK_DOWN}, 28},
    KeyCase{true, 35, {VK_DOWN}, MORE},
    KeyCase{false, 39, {VK_RIGHT}, 0},
    KeyCase{false, 0, {VK_LEFT}, 39},
    KeyCase{false, 2, {VK_UP}, 39},
    KeyCase{false, 35, {VK_DOWN}, 0}));

TEST_F(ColourButtonTest, PopupNearTheScreenBottomOpensAboveTheButton)
{
    int cy = ::GetSystemMetrics(SM_CYSCREEN);
    CRect rc;
    dlg.GetWindowRect(rc);
    // The dialog now reaches 10 px past the screen bottom, so there is no room below the button.
    dlg.SetWindowPos(nullptr, 100, cy - rc.Height() + 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    CColourPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    CRect button, window;
    dlg.m_button.GetWindowRect(button);
    popup->GetWindowRect(window);
    EXPECT_EQ(window.bottom, button.top);
}

// Cell 9 is highlighted while red stays chosen, so the capture shows both states.
TEST_F(ColourButtonTest, PopupPaintsTheChosenCellAndTheSwatches)
{
    CColourPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    MoveTo(popup, 9);
    Capture shot = Grab(popup->m_hWnd);
    // The capture is saved only when this environment variable names a folder.
    if (const char* dir = getenv("PELTA_SHOT_DIR")) {
        std::string path = std::string(dir) + "/colour_popup.bmp";
        SaveBmp(shot, path.c_str());
    }
    const int m = popup->GetMargin();
    CRect red, orange, black;
    popup->CellRect(16, red);
    popup->CellRect(9, orange);
    popup->CellRect(0, black);
    // Swatch colours in the cell centres.
    EXPECT_EQ(shot.At(red.CenterPoint().x, red.CenterPoint().y), RED);
    // The swatch fills each cell's centre.
    EXPECT_EQ(shot.At(orange.CenterPoint().x, orange.CenterPoint().y), ORANGE);
    // The chosen (not highlighted) cell's background is the highlight colour, others the face.
    EXPECT_EQ(shot.At(red.left + m, red.top + m), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    // Sampled one margin inside the cell, where the background shows around the swatch.
    EXPECT_EQ(shot.At(black.left + m, black.top + m), ::GetSysColor(COLOR_BTNFACE));
    // The highlighted cell has a raised inner edge: light top-left.
    EXPECT_EQ(shot.At(orange.left, orange.top), ::GetSysColor(COLOR_BTNHIGHLIGHT));
}

// The arrow is sought in the right quarter of the button, and the swatch is sampled at one third
// of the width, halfway down.
TEST_F(ColourButtonTest, DisabledButtonDrawsAGreyArrowAndNoSwatch)
{
    CRect rc;
    dlg.m_button.GetClientRect(rc);
    const COLORREF swatch = RGB(0, 0, 255);
    dlg.m_button.SetColor(swatch);
    for (bool enabled : {true, false}) {
        dlg.m_button.EnableWindow(enabled);
        Capture shot = Grab(dlg.m_button.m_hWnd);
        // Counted over the right quarter: black arrow pixels when enabled, grey-text pixels when
        // disabled.
        int black = 0, grey = 0;
        for (int y = 0; y < shot.cy; y++)
            for (int x = shot.cx * 3 / 4; x < shot.cx; x++) {
                black += shot.At(x, y) == RGB(0, 0, 0);
                grey += shot.At(x, y) == ::GetSysColor(COLOR_GRAYTEXT);
            }
        // Shows the swatch colour only while the button is enabled; when disabled, the face colour
        // shows there.
        COLORREF middle = shot.At(shot.cx / 3, shot.cy / 2);
        if (enabled) {
            EXPECT_GT(black, 0);
            EXPECT_EQ(middle, swatch);
        } else {
            EXPECT_GT(grey, 0);
            EXPECT_EQ(middle, ::GetSysColor(COLOR_BTNFACE));
        }
    }
}

// A popup whose window cannot be created leaves the button usable.
HHOOK g_refuseHook = nullptr;
// A nonzero return for HCBT_CREATEWND makes window creation fail. Only top-level popup windows on
// this thread are refused; every other hook call goes on to the next hook.
LRESULT CALLBACK RefusePopups(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND) {
        CBT_CREATEWNDW* cbt = (CBT_CREATEWNDW*)lParam;
        if ((cbt->lpcs->style & WS_POPUP) && !(cbt->lpcs->style & WS_CHILD))
            return 1;
    }
    return ::CallNextHookEx(g_refuseHook, code, wParam, lParam);
}

// The hook is installed only around the click, so the dialog itself was created normally.
TEST_F(ColourButtonTest, FailedPopupLeavesTheButtonClosed)
{
    g_refuseHook = ::SetWindowsHookExW(WH_CBT, RefusePopups, nullptr, ::GetCurrentThreadId());
    dlg.m_button.SendMessage(BM_CLICK);
    Pump();
    ::UnhookWindowsHookEx(g_refuseHook);
    EXPECT_EQ(OpenPopup(), nullptr);
    EXPECT_FALSE(dlg.m_button.IsPopupOpen());
    // The failed popup leaves the button closed and sends no colour message at all.
    EXPECT_TRUE(dlg.m_received.empty());   // no drop-down without a popup
}

} // namespace
