// Base of everything a chart shows: axes, curves, labels, data notations and bitmaps.
#pragma once
#include "afxwin.h"
#include "crecttracker.h"
#include "chart/seriepoint.h"

class CXGraph;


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
