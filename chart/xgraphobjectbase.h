// Base of everything a chart shows: axes, curves, labels, data notations and bitmaps.
#pragma once
#include "afxwin.h"
#include "crecttracker.h"
#include "chart/seriepoint.h"

class CXGraph;

// What a chart archive may hold, checked by its readers before anything read is used: a value
// beyond these marks a damaged record, and the archive is refused. The property pages offer
// far less; the limits keep every drawing call bounded (a pen thousands of pixels wide or a
// font a million pixels high stalls the system's drawing for minutes).
namespace XGraphLimits {
const int PenWidth = 100;        // curve lines and marker lines, pixels
const int SymbolSize = 100;      // curve markers, curve keys, axis arrows and ticks, pixels
const int FontSize = 1000;       // height and width of a font, pixels
const int Coordinate = 1000000;  // corners of object rectangles, pixels
const int FormatLength = 256;    // number and date formats, characters
const int TextLength = 4096;     // titles, names, label and marker texts, characters
}

// Reads a string of the archive cut to nMax characters, so that no text a file holds makes a
// paint take long (a date format of a million conversions took seconds a paint).
void XGraphReadText(CArchive& ar, CString& s, int nMax);
// Throws the archive's damaged-record exception unless bOk.
void XGraphCheck(CArchive& ar, bool bOk);
// A font description the system draws in bounded time: height, width, weight, angles and
// quality within their ranges, the face name ended.
bool XGraphFontOk(const LOGFONT& lf);
// A pen style of a solid, dashed or dotted line (PS_SOLID to PS_INSIDEFRAME).
inline bool XGraphPenStyleOk(long nStyle) { return nStyle >= PS_SOLID && nStyle <= PS_INSIDEFRAME; }


class CXGraphObject : public CObject {
    DECLARE_SERIAL(CXGraphObject)
public:
    CXGraphObject();
    CXGraphObject(const CXGraphObject& src);
    CXGraphObject& operator=(const CXGraphObject& src);
    virtual ~CXGraphObject();

    virtual void Serialize(CArchive& ar);
    virtual void Draw(CDC* pDC);
    virtual void BeginEdit();
    virtual void EndEdit();
    virtual void BeginSize();
    virtual void EndSize();
    virtual void ShowProperties();

    void SetColor(COLORREF color) { m_crColor = color; }
    COLORREF GetColor() const { return m_crColor; }
    void SetVisible(bool bVisible) { m_bVisible = bVisible; }
    bool GetVisible() const { return m_bVisible != FALSE; }
    CXGraph* GetOwner() const { return m_pGraph; }
    void SetOwner(CXGraph* pGraph) { m_pGraph = pGraph; }

    CRect m_clRect;
    BOOL m_bSelected;
    BOOL m_bEditing;
    BOOL m_bCanMove;
    BOOL m_bCanResize;
    BOOL m_bSizing;
    BOOL m_bVisible;
    BOOL m_bCanEdit;
    COLORREF m_crColor;
    CXGraph* m_pGraph;
    CRectTracker m_Tracker;
};
