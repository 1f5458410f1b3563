/*
 * Draws, edits and stores a chart's free text label. Draw paints an optional line from the middle
 * point of an attached curve to the label's centre, then the box and the text; it leaves out the
 * text while m_bEditing is set. BeginEdit lays an edit control over the box, and EndEdit copies
 * that control's text back and destroys it. ShowProperties offers a one-item popup menu that opens
 * the label dialog. Serialize writes the base object, then text, font, colours, flags, alignment
 * and curve index, and reads them back in that same order with each value checked or clamped.
 */
#include "xgraphlabel.h"
#include "labeldlg.h"
#include "xgraph.h"
#include "xgraphaxis.h"
#include "xgraphdataserie.h"
#include "penselector.h"
#include "brushselector.h"
#include "fontselector.h"
#include <cstring>

IMPLEMENT_SERIAL(CXGraphLabel, CXGraphObject, 1)

CXGraphLabel::CXGraphLabel()
    : m_cText(L" "), m_crBackColor(::GetSysColor(COLOR_WINDOW)), m_crTextColor(0), m_bBorder(true),
      m_bTransparent(false), m_nAlignment(0), m_nCurve(-1), m_bEndEllipsis(false)
{
    m_bEditing = FALSE;
    m_bCanMove = TRUE;
    m_bCanResize = TRUE;
    m_bVisible = TRUE;
    m_bCanEdit = TRUE;
    // Default font: 14 pixels high, weight 400, Arial, antialiased.
    m_Font.CreateFont(14, 0, 0, 0, 400, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_CHARACTER_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, L"Arial");
}

CXGraphLabel::~CXGraphLabel()
{
    m_Font.DeleteObject();
    if (m_Edit.GetSafeHwnd()) m_Edit.DestroyWindow();
}

void CXGraphLabel::SetFont(const LOGFONT* pLogFont)
{
    m_Font.DeleteObject();
    m_Font.CreateFontIndirect(pLogFont);
}

void CXGraphLabel::Draw(CDC* pDC)
{
    if (!m_bVisible) return;
    CDCEx* dc = static_cast<CDCEx*>(pDC);
    bool mono = dc->m_bMono;
    CFontSelector fs(&m_Font, dc);

    CBrush* pOldBrush;
    CBrush fillBrush;
    if (m_bTransparent) {
        // A hollow brush lets the later Rectangle draw only the border, without covering what lies
        // below.
        pOldBrush = (CBrush*)dc->SelectStockObject(HOLLOW_BRUSH);
    } else {
        fillBrush.CreateSolidBrush(mono ? RGB(255, 255, 255) : m_crBackColor);
        pOldBrush = dc->SelectObject(&fillBrush);
    }
    CPenSelector* pen = m_bBorder ? new CPenSelector(RGB(0, 0, 0), 1, dc, PS_SOLID) : nullptr;

    // The curve index may hold any value read from an archive, so it is range-checked here. The
    // line starts at point m_nCount/2: with 7 points that is m_pData[3], with 8 it is m_pData[4].
    if (m_pGraph && m_nCurve >= 0 && m_nCurve < m_pGraph->GetCurveCount()) {
        CXGraphDataSerie* s = m_pGraph->GetCurve(m_nCurve);
        if (s->m_pData && s->m_nCount > 0 && s->m_nXAxis < m_pGraph->GetXAxisCount() &&
            s->m_nYAxis < m_pGraph->GetYAxisCount()) {
            const tagSERIEPOINT& p = s->m_pData[s->m_nCount / 2];
            // The x pixel comes from the curve's x axis and the y pixel from its y axis, each
            // converting the same point.
            CPoint from(m_pGraph->GetXAxis(s->m_nXAxis)->ValueToPoint(p).x,
                        m_pGraph->GetYAxis(s->m_nYAxis)->ValueToPoint(p).y);
            dc->MoveTo(from);
            dc->LineTo(m_clRect.CenterPoint());
        }
    }

    // oldMode is saved before either mode is set, so the restore at the end undoes both.
    int oldMode = dc->SetBkMode(OPAQUE);
    if (m_bTransparent) dc->SetBkMode(TRANSPARENT);
    else dc->FillSolidRect(&m_clRect, mono ? RGB(255, 255, 255) : m_crBackColor);
    if (m_bBorder) dc->Rectangle(&m_clRect);

    COLORREF oldBk = dc->SetBkColor(mono ? RGB(255, 255, 255) : m_crBackColor);
    COLORREF oldText = dc->SetTextColor(mono ? RGB(0, 0, 0) : m_crTextColor);
    if (m_bSizing) m_Tracker.Draw(dc);

    CRect text = m_clRect;
    text.DeflateRect(1, 1);
    // When printing, the text is shifted by the top-left corner of the chart's print rectangle.
    if (dc->m_bPrintMode && m_pGraph) text.OffsetRect(m_pGraph->m_clPrintRect.TopLeft());
    // While editing, the edit control shows the text, so Draw does not. The ellipsis flag is
    // dropped when printing.
    if (!m_bEditing) dc->DrawText(m_cText, &text, m_nAlignment | (m_bEndEllipsis && !dc->m_bPrintMode ? DT_END_ELLIPSIS : 0));

    dc->SetTextColor(oldText);
    dc->SetBkColor(oldBk);
    dc->SetBkMode(oldMode);
    delete pen;
    dc->SelectObject(pOldBrush);
    fillBrush.DeleteObject();
}

void CXGraphLabel::BeginEdit()
{
    if (!m_bCanEdit || !m_pGraph || !m_pGraph->GetSafeHwnd()) return;
    if (m_Edit.GetSafeHwnd()) m_Edit.DestroyWindow();
    m_bSizing = FALSE;
    m_bEditing = TRUE;
    CRect rc = m_clRect;
    rc.DeflateRect(1, 1);
    // Alignment values 0, 1 and 2 serve both as DT_LEFT, DT_CENTER and DT_RIGHT in Draw and as
    // ES_LEFT, ES_CENTER and ES_RIGHT here.
    m_Edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN |
                      m_nAlignment,
                  rc, m_pGraph, 0xFFFE);
    m_Edit.SetFont(&m_Font);
    m_Edit.SetWindowText(m_cText);
    m_Edit.ShowWindow(SW_SHOW);
    // Repaints the chart at once, with m_bEditing already set, so the label's own text is gone
    // before the edit control takes focus.
    m_pGraph->Invalidate();
    m_pGraph->UpdateWindow();
    m_Edit.SetFocus();
    m_Edit.SetSel(0, -1);
}

void CXGraphLabel::EndEdit()
{
    if (!m_bCanEdit) return;
    if (m_Edit.GetSafeHwnd()) {
        // The text is read before the window is destroyed; if no edit window exists, m_cText stays
        // unchanged.
        m_Edit.GetWindowText(m_cText);
        m_Edit.DestroyWindow();
    }
    m_bEditing = FALSE;
}

void CXGraphLabel::ShowProperties()
{
    if (!m_pGraph || !m_pGraph->GetSafeHwnd()) return;
    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    menu.AppendMenu(MF_STRING, ID_XGRAPH_LABELPROPERTIES, L"Properties");
    CPoint pt;
    ::GetCursorPos(&pt);
    // With TPM_RETURNCMD the chosen item's id is returned instead of being sent, and 0 is returned
    // when the menu is dismissed.
    UINT cmd = menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, pt.x, pt.y, m_pGraph);
    menu.DestroyMenu();
    // The label's menu is offered with interaction on or off, and so is what its item says.
    if (cmd != ID_XGRAPH_LABELPROPERTIES) return;
    CLabelDlg dlg(m_pGraph);
    dlg.m_pLabel = this;
    dlg.DoModal();
}

void CXGraphLabel::Serialize(CArchive& ar)
{
    CXGraphObject::Serialize(ar);
    if (ar.IsStoring()) {
        LOGFONT lf;
        // Zero-filled, so a label without a font handle stores an all-zero LOGFONT.
        std::memset(&lf, 0, sizeof lf);
        if (m_Font.GetSafeHandle()) m_Font.GetLogFont(&lf);
        ar << m_cText;
        ar.Write(&lf, sizeof lf);
        ar << (DWORD)m_crBackColor << (DWORD)m_crTextColor << (BYTE)m_bBorder << (BYTE)m_bTransparent
           << (DWORD)m_nAlignment << (LONG)m_nCurve;
        return;
    }
    LOGFONT lf;
    // Reads in the same order as the storing branch.
    XGraphReadText(ar, m_cText, XGraphLimits::TextLength);
    ar.EnsureRead(&lf, sizeof lf);
    // A failing check throws before SetFont deletes the current font, so the label keeps its font.
    XGraphCheck(ar, XGraphFontOk(lf));
    SetFont(&lf);
    DWORD d;
    BYTE b;
    LONG l;
    ar >> d; m_crBackColor = d;
    ar >> d; m_crTextColor = d;
    ar >> b; m_bBorder = b != 0;
    ar >> b; m_bTransparent = b != 0;
    ar >> d;
    // The alignment doubles as the text-drawing format: only left, centre and right pass, so
    // a damaged record cannot ask the drawing to write into the label's text.
    m_nAlignment = d <= 2 ? d : 0;
    // Stored as read, without a range check; Draw checks it against the curve count before use.
    ar >> l; m_nCurve = l;
}
