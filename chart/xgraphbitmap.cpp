/*
 * Shows a bitmap stretched into the object's rectangle, with an optional one-pixel black frame,
 * and saves it with the chart. The object either borrows the bitmap or owns it, as m_bAutoDelete
 * says, and FreeBitmap is where it is released. Assignment, SetBitmap and the destructor all pass
 * through FreeBitmap, so an owned bitmap is deleted there and a borrowed one is only forgotten.
 */
#include "xgraphbitmap.h"
#include "xgraph.h"
#include "penselector.h"
#include <vector>

IMPLEMENT_SERIAL(CXGraphBitmap, CXGraphObject, 1)

CXGraphBitmap::CXGraphBitmap() : m_bAutoDelete(false), m_pBitmap(nullptr), m_bBorder(true)
{
    m_bEditing = FALSE;
    m_bCanMove = TRUE;
    m_bCanResize = TRUE;
}

// Delegating first leaves m_pBitmap null and unowned, so the FreeBitmap inside the assignment has
// nothing to release.
CXGraphBitmap::CXGraphBitmap(const CXGraphBitmap& src) : CXGraphBitmap()
{
    *this = src;
}

CXGraphBitmap& CXGraphBitmap::operator=(const CXGraphBitmap& src)
{
    if (this == &src) return *this;
    CXGraphObject::operator=(src);
    m_bBorder = src.m_bBorder;
    FreeBitmap();
    if (src.m_pBitmap && src.m_pBitmap->GetSafeHandle()) {
        BITMAP bm = {};
        src.m_pBitmap->GetBitmap(&bm);
        // Pixels come from bmBits when the bitmap exposes them, otherwise from GetBitmapBits. The
        // new bitmap is built from this copied memory and owned, so the two objects never share a
        // handle. A source without a handle leaves this object with no bitmap.
        std::vector<BYTE> bits((size_t)bm.bmHeight * (size_t)bm.bmWidthBytes);
        if (bm.bmBits) memcpy(bits.data(), bm.bmBits, bits.size());
        else if (!bits.empty()) src.m_pBitmap->GetBitmapBits((DWORD)bits.size(), bits.data());
        bm.bmBits = bits.empty() ? nullptr : bits.data();
        m_pBitmap = new CBitmapEx;
        m_pBitmap->CreateBitmapIndirect(&bm);
        m_bAutoDelete = true;
    }
    return *this;
}

CXGraphBitmap::~CXGraphBitmap()
{
    FreeBitmap();
}

void CXGraphBitmap::FreeBitmap()
{
    if (m_bAutoDelete && m_pBitmap) {
        m_pBitmap->DeleteObject();
        delete m_pBitmap;
    }
    m_pBitmap = nullptr;
    m_bAutoDelete = false;
}

void CXGraphBitmap::SetBitmap(CBitmapEx* pBitmap, bool bOwn)
{
    // Handing back the bitmap already held only changes ownership; freeing first would delete the
    // bitmap being set.
    if (pBitmap == m_pBitmap) {
        m_bAutoDelete = bOwn;
        return;
    }
    FreeBitmap();
    m_pBitmap = pBitmap;
    m_bAutoDelete = bOwn;
}

void CXGraphBitmap::GetProperties(tagBITMAPPROPERTIES* p) const
{
    p->rect = m_clRect;
    p->bBorder = m_bBorder;
}

void CXGraphBitmap::Draw(CDC* pDC)
{
    if (!m_bVisible) return;
    CDCEx* dc = static_cast<CDCEx*>(pDC);
    CRect image = m_clRect;
    if (m_bBorder) {
        CPenSelector pen(RGB(0, 0, 0), 1, dc, PS_SOLID);
        CBrush* old = (CBrush*)dc->SelectStockObject(HOLLOW_BRUSH);
        dc->Rectangle(&m_clRect);
        dc->SelectObject(old);
        // The image goes inside the frame, so the frame is not painted over.
        image.DeflateRect(1, 1);
    }
    if (dc->m_bPrintMode) dc->ScaleRect(image);
    if (m_pBitmap && m_pBitmap->GetSafeHandle()) {
        BITMAP bm = {};
        m_pBitmap->GetBitmap(&bm);
        CDC mem;
        mem.CreateCompatibleDC(dc);
        CBitmap* old = mem.SelectObject(m_pBitmap);
        dc->StretchBlt(image.left, image.top, image.Width(), image.Height(), &mem, 0, 0, bm.bmWidth, bm.bmHeight,
                       SRCCOPY);
        mem.SelectObject(old);
    }
    if (m_bSizing) {
        if (dc->m_bPrintMode) {
            // The tracker rectangle is scaled only for this draw and then restored, so m_Tracker
            // keeps its unscaled coordinates.
            CRect saved = m_Tracker.m_rect;
            dc->ScaleRect(m_Tracker.m_rect);
            m_Tracker.Draw(dc);
            m_Tracker.m_rect = saved;
        } else {
            m_Tracker.Draw(dc);
        }
    }
}

void CXGraphBitmap::Serialize(CArchive& ar)
{
    CXGraphObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar << (BYTE)m_bBorder;
        // With no bitmap an empty CBitmapEx is written, so the stored layout is the same either
        // way and loading always reads a bitmap.
        if (m_pBitmap) m_pBitmap->Serialize(ar);
        else {
            CBitmapEx empty;
            empty.Serialize(ar);
        }
        return;
    }
    BYTE b;
    ar >> b;
    m_bBorder = b != 0;
    // Loading into an object with no bitmap creates an owned one to read into.
    if (!m_pBitmap) {
        m_pBitmap = new CBitmapEx;
        m_bAutoDelete = true;
    }
    m_pBitmap->Serialize(ar);
}
