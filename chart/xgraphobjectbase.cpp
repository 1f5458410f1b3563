/*
 * Provides the archive checks shared by the chart objects, together with the base chart object.
 * XGraphReadText, XGraphCheck and XGraphFontOk bound what an archive read may put into an object,
 * and a failure throws the archive's damaged-record exception. CXGraphObject carries the
 * rectangle, flags, colour, owner and resize tracker of its derived objects. Its Draw, editing and
 * properties methods do nothing here, BeginSize and EndSize turn the tracker on and off, and
 * Serialize stores seven flag bytes, four corners and the colour.
 */
#include "xgraphobjectbase.h"

IMPLEMENT_SERIAL(CXGraphObject, CObject, 1)

void XGraphCheck(CArchive& ar, bool bOk)
{
    // badIndex is the code used for every damaged record.
    if (!bOk) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
}

void XGraphReadText(CArchive& ar, CString& s, int nMax)
{
    ar >> s;
    // The whole string is read first and only then cut. For example, with nMax 256 a 300-character
    // string keeps its first 256 characters.
    if (s.GetLength() > nMax) s = s.Left(nMax);
}

bool XGraphFontOk(const LOGFONT& lf)
{
    auto within = [](long v, long limit) { return v >= -limit && v <= limit; };
    bool ended = false;
    // ended becomes true once any element of the fixed-size face name is zero, so a name with no
    // terminator fails.
    for (wchar_t c : lf.lfFaceName) ended = ended || c == 0;
    // The height may be negative, following LOGFONT's character-height convention, but the width
    // may not. Angles are in tenths of a degree, up to one full turn either way.
    return within(lf.lfHeight, XGraphLimits::FontSize) && lf.lfWidth >= 0 &&
           lf.lfWidth <= XGraphLimits::FontSize && within(lf.lfEscapement, 3600) &&
           within(lf.lfOrientation, 3600) && lf.lfWeight >= 0 && lf.lfWeight <= 1000 &&
           lf.lfOutPrecision <= OUT_SCREEN_OUTLINE_PRECIS && lf.lfQuality <= CLEARTYPE_NATURAL_QUALITY && ended;
}

CXGraphObject::CXGraphObject()
    : m_clRect(0, 0, 0, 0), m_bSelected(FALSE), m_bEditing(FALSE), m_bCanMove(FALSE),
      m_bCanResize(FALSE), m_bSizing(FALSE), m_bVisible(TRUE), m_bCanEdit(TRUE), m_crColor(0),
      m_pGraph(nullptr)
{
}

CXGraphObject::CXGraphObject(const CXGraphObject& src) : CXGraphObject()
{
    *this = src;
}

CXGraphObject& CXGraphObject::operator=(const CXGraphObject& src)
{
    if (this == &src) return *this;
    m_clRect = src.m_clRect;
    m_bSelected = src.m_bSelected;
    m_bEditing = src.m_bEditing;
    m_bCanMove = src.m_bCanMove;
    m_bCanResize = src.m_bCanResize;
    m_bSizing = src.m_bSizing;
    m_bVisible = src.m_bVisible;
    m_bCanEdit = src.m_bCanEdit;
    m_crColor = src.m_crColor;
    m_pGraph = src.m_pGraph;
    // Only the tracker's rectangle and style are copied.
    m_Tracker.m_rect = src.m_Tracker.m_rect;
    m_Tracker.m_nStyle = src.m_Tracker.m_nStyle;
    return *this;
}

CXGraphObject::~CXGraphObject()
{
}

void CXGraphObject::Draw(CDC*)
{
}

void CXGraphObject::BeginEdit()
{
}

void CXGraphObject::EndEdit()
{
}

void CXGraphObject::BeginSize()
{
    m_bSizing = TRUE;
    // The tracker starts from the object's current rectangle.
    m_Tracker.m_nStyle = CRectTracker::resizeOutside | CRectTracker::hatchedBorder;
    m_Tracker.m_rect = m_clRect;
}

void CXGraphObject::EndSize()
{
    m_bSizing = FALSE;
}

void CXGraphObject::ShowProperties()
{
}

void CXGraphObject::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar << (BYTE)(m_bSelected ? 1 : 0) << (BYTE)(m_bCanMove ? 1 : 0) << (BYTE)(m_bCanResize ? 1 : 0)
           << (BYTE)(m_bSizing ? 1 : 0) << (BYTE)(m_bEditing ? 1 : 0) << (BYTE)(m_bVisible ? 1 : 0)
           << (BYTE)(m_bCanEdit ? 1 : 0);
        ar << (LONG)m_clRect.left << (LONG)m_clRect.top << (LONG)m_clRect.right << (LONG)m_clRect.bottom;
        ar << (DWORD)m_crColor;
    } else {
        BYTE b[7];
        for (BYTE& v : b) ar >> v;
        m_bSelected = b[0] != 0;
        m_bCanMove = b[1] != 0;
        m_bCanResize = b[2] != 0;
        m_bSizing = b[3] != 0;
        m_bEditing = b[4] != 0;
        m_bVisible = b[5] != 0;
        m_bCanEdit = b[6] != 0;
        LONG l, t, r, bt;
        ar >> l >> t >> r >> bt;
        // All four corners are checked before SetRect, so a rejected record leaves m_clRect
        // unchanged.
        for (LONG v : {l, t, r, bt}) XGraphCheck(ar, v >= -XGraphLimits::Coordinate && v <= XGraphLimits::Coordinate);
        m_clRect.SetRect(l, t, r, bt);
        DWORD c;
        ar >> c;
        m_crColor = c;
    }
}
