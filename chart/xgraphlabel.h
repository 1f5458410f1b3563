// A free text box on the chart; also the chart's cursor read-out.
#pragma once
#include "xgraphobjectbase.h"

#define ID_XGRAPH_LABELPROPERTIES 40006

class CXGraphLabel : public CXGraphObject {
    DECLARE_SERIAL(CXGraphLabel)
public:
    CXGraphLabel();
    CXGraphLabel(const CXGraphLabel&) = delete;
    CXGraphLabel& operator=(const CXGraphLabel&) = delete;
    virtual ~CXGraphLabel();

    virtual void Serialize(CArchive& ar);
    virtual void Draw(CDC* pDC);
    virtual void BeginEdit();
    virtual void EndEdit();
    virtual void ShowProperties();

    void SetText(const CString& s) { m_cText = s; }
    CString GetText() const { return m_cText; }
    void SetFont(const LOGFONT* pLogFont);
    void SetTextColor(COLORREF c) { m_crTextColor = c; }
    void SetBackColor(COLORREF c) { m_crBackColor = c; }
    void SetBorder(bool b) { m_bBorder = b; }
    void SetTransparent(bool b) { m_bTransparent = b; }
    void SetAlignment(UINT n) { m_nAlignment = n; }
    void SetAttachedCurve(int n) { m_nCurve = n; }
    // On screen a line of the text too long for the label ends in "..." instead of being cut
    // at the label's edge (not stored).
    void SetEndEllipsis(bool b) { m_bEndEllipsis = b; }
    COLORREF GetBackColor() const { return m_crBackColor; }
    COLORREF GetTextColor() const { return m_crTextColor; }
    bool GetBorder() const { return m_bBorder; }
    bool GetTransparent() const { return m_bTransparent; }
    UINT GetAlignment() const { return m_nAlignment; }
    int GetAttachedCurve() const { return m_nCurve; }

    CString m_cText;
    CEdit m_Edit;
    CFont m_Font;
    COLORREF m_crBackColor;
    COLORREF m_crTextColor;
    bool m_bBorder;
    bool m_bTransparent;
    UINT m_nAlignment;
    int m_nCurve;
    bool m_bEndEllipsis;
};
