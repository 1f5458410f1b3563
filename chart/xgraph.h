// The chart window: curves against any number of X and Y axes, free objects (labels, data
// notations, bitmaps), painting through a memory context, printing, and mouse, wheel and key
// interaction with notifications to the host window.
#pragma once
#include "afxwin.h"
#include "dcex.h"
#include "markers.h"
#include "xgraphobjectbase.h"
#include "xgraphaxis.h"
#include "xgraphdataserie.h"
#include "xgraphlabel.h"
#include "xgraphdatanotation.h"
#include "xgraphbitmap.h"
#include <functional>
#include <vector>

// Interaction modes.
enum {
    XGRAPH_MODE_SELECT = 0,
    XGRAPH_MODE_ZOOM = 1,
    XGRAPH_MODE_PAN = 3,
    XGRAPH_MODE_CURSOR = 4,
    XGRAPH_MODE_EDITPOINT = 7,
    XGRAPH_MODE_MEASURE = 8,
    XGRAPH_MODE_PASSIVE = 9,
};

// Messages posted to the host (second parameter: the chart's address).
#define WM_XGRAPH_YAXIS_SELECTED (WM_USER + 1)
#define WM_XGRAPH_XAXIS_SELECTED (WM_USER + 2)
#define WM_XGRAPH_CURVE_SELECTED (WM_USER + 3)
#define WM_XGRAPH_YAXIS_EDIT (WM_USER + 4)
#define WM_XGRAPH_XAXIS_EDIT (WM_USER + 5)
#define WM_XGRAPH_CURVE_EDIT (WM_USER + 6)
#define WM_XGRAPH_CHART_EDIT (WM_USER + 7)
#define WM_XGRAPH_RBUTTONUP (WM_USER + 8)
#define WM_XGRAPH_CURSOR_MOVED (WM_USER + 9)
#define WM_XGRAPH_ZOOM_CHANGED (WM_USER + 10)
#define WM_XGRAPH_POINT_MOVED (WM_USER + 11)
#define WM_XGRAPH_FORWARD 40012

// Commands of the chart.
#define ID_XGRAPH_SELECT 40000
#define ID_XGRAPH_INSERTLABEL 40001
#define ID_XGRAPH_ZOOM 40002
#define ID_XGRAPH_RESETZOOM 40003
#define ID_XGRAPH_PAN 40004
#define ID_XGRAPH_PROPERTIES 40005
#define ID_XGRAPH_PRINT 40007
#define ID_XGRAPH_LINEARTREND 40009
#define ID_XGRAPH_CUBICTREND 40010
#define ID_XGRAPH_CURSOR 40011
#define ID_XGRAPH_FORWARD 40012
#define ID_XGRAPH_UNDOZOOM 40013
#define ID_XGRAPH_EDITPOINT 40014
#define ID_XGRAPH_MEASURE 40015

// Content flags of a chart archive.
#define XGRAPH_CONTENT_SETTINGS 1
#define XGRAPH_CONTENT_CURVES 2
#define XGRAPH_CONTENT_OBJECTS 4

// Cursor flags.
#define XGRAPH_CURSOR_HLINE 1
#define XGRAPH_CURSOR_VLINE 2
#define XGRAPH_CURSOR_READOUT 4
#define XGRAPH_CURSOR_KEEPINVIEW 8

// Sent with WM_NOTIFY, code WM_XGRAPH_CURSOR_MOVED, on every mouse move in cursor mode.
struct tagCURSORNOTIFY {
    NMHDR hdr;
    double fX;
    double fLo;
    double fHi;
    BOOL bMoved;
};

// The point being dragged in edit-point mode; its address goes with WM_XGRAPH_POINT_MOVED.
struct tagPOINTEDIT {
    int nCurve;
    int nPoint;
    double fOldY;
    double fNewY;
};

extern const COLORREF CurveColors[12];

class CXGraph : public CWnd {
    DECLARE_SERIAL(CXGraph)
public:
    struct tagMeasureDef {
        int nCurve1;
        int nIndex1;
        int nCurve2;
        int nIndex2;
    };
    struct tagSelectByMarker {
        CRect markerRect;
        CXGraphDataSerie* pSerie;
    };

    CXGraph();
    virtual ~CXGraph();

    // Data
    CXGraphDataSerie* SetCurveData(tagSERIEPOINT* pData, int nCount, int nCurve, int nXAxis, int nYAxis,
                                   bool bCopy);
    CXGraphDataSerie* GetCurve(int nIndex);
    CXGraphAxis* GetXAxis(int nIndex);
    CXGraphAxis* GetYAxis(int nIndex);
    int GetCurveCount() const { return (int)m_Data.size(); }
    int GetXAxisCount() const { return (int)m_XAxis.size(); }
    int GetYAxisCount() const { return (int)m_YAxis.size(); }
    int GetCurveIndex(const CXGraphDataSerie* pSerie) const;
    int GetAxisIndex(const CXGraphAxis* pAxis) const;
    bool DeleteCurve(int nIndex);
    bool DeleteXAxis(int nIndex);
    bool DeleteYAxis(int nIndex);
    bool SelectCurve(int nIndex);
    bool SelectXAxis(int nIndex);
    bool SelectYAxis(int nIndex);
    void ResetAll();
    void FitAxesToCurve(int nXAxis, int nYAxis, int nCurve);
    void GetCurveExtent(int nCurve, double& fXMin, double& fXMax, double& fYMin, double& fYMax);
    CPoint ValueToPoint(double fX, double fY);
    void PointToValue(CPoint point, double& fX, double& fY);
    tagSERIEPOINT GetCursorPoint(int nCurve);
    void MoveCursorTo(int nCurve, double fX, bool bKeepInView);
    int GetZoomDepth();
    void AddLinearTrend(CXGraphDataSerie* pSource);
    void AddCubicTrend(CXGraphDataSerie* pSource);

    // Labels and notations
    CXGraphLabel* InsertLabel(CRect rect, int nFontHeight, COLORREF crText, const CString& strText);
    CXGraphLabel* InsertLabel(CRect rect, const CString& strText);
    CXGraphLabel* InsertLabelCentered(const CString& strText);
    void InsertDataNotation(int nCurve, int nPoint);
    int GetObjectCount() const { return (int)m_Objects.GetCount(); }
    CXGraphObject* GetCurrentObject() const { return m_pCurrentObject; }

    // Settings
    void SetBackColor(COLORREF c) { m_crBackColor = c; }
    void SetChartAreaColor(COLORREF c) { m_crInnerColor = c; }
    void SetPlotAreaColor(COLORREF c) { m_crGraphColor = c; }
    void SetDoubleBuffer(bool b) { m_bDoubleBuffer = b; }
    void SetShowLegend(bool b) { m_bShowLegend = b; }
    void SetInteractive(bool b) { m_bInteraction = b; }
    void SetCursorFlags(UINT n) { m_nCursorFlags = n; }
    void SetCursorCurve(int n) { m_nForcedSnapCurve = n; }
    void SetMargins(int l, int t, int r, int b) { m_nLeftMargin = l; m_nTopMargin = t; m_nRightMargin = r; m_nBottomMargin = b; }
    void SetPassiveMode();
    void SetLegendAlignment(int n) { m_LegendAlignment = n; }
    COLORREF GetBackColor() const { return m_crBackColor; }
    COLORREF GetChartAreaColor() const { return m_crInnerColor; }
    COLORREF GetPlotAreaColor() const { return m_crGraphColor; }
    bool GetDoubleBuffer() const { return m_bDoubleBuffer; }
    bool GetShowLegend() const { return m_bShowLegend; }
    bool GetInteractive() const { return m_bInteraction; }
    void SetLegendPosition(int n) { m_LegendAlignment = n; }
    int GetLegendPosition() const { return m_LegendAlignment; }
    void SetSnapCursor(bool b) { m_bSnapCursor = b; }
    bool GetSnapCursor() const { return m_bSnapCursor; }
    void SetSnapDistance(int n) { m_nSnapRange = n; }
    int GetSnapDistance() const { return m_nSnapRange; }
    int GetMode() const { return m_opOperation; }
    CRect GetPlotRect() const { return m_clInnerRect; }
    // Lays the axes out for the window as it is now, as its next paint will, and answers the
    // plot rectangle; the value-to-pixel conversions then answer as that paint draws. For a
    // host that places objects by where the curves will be.
    CRect LayOut();

    // Painting and printing
    void Print(CDC* pDC, CRect rect, bool bPreviewDrawing);
    void PrintPage(CDC* pDC, bool bPreviewDrawing);
    void DrawToDC(CDC* pDC);
    void DrawForPrint();
    void DrawLegend(CDCEx* pDC, CRect& area);
    void DrawCursor(CDCEx* pDC);
    void DrawCursorReadout(CDCEx* pDC);
    void DrawCursorBand(CDCEx* pDC);
    void DrawZoomRect(CDCEx* pDC);
    void DrawMeasures(CDCEx* pDC);
    void DrawMeasureReadout(CDCEx* pDC, CRect r);
    // Writes a picture of the chart to a bitmap file; FALSE when it could not be written.
    BOOL SaveBitmap(const CString& strFileName);
    // A packed device-independent bitmap (header, palette, pixels) in one global memory
    // block that the caller frees, or null; bit-field compression is refused.
    static HGLOBAL BitmapToDIB(CBitmap* pBitmap, DWORD dwCompression, CPalette* pPalette);
    static BOOL WriteBitmapFile(const CString& strFileName, HGLOBAL hDIB);

    // Archive storage of the settings, curves and axes, measurements and objects (content
    // flags XGRAPH_CONTENT_*). Reading takes the flags from the archive and appends to what
    // the chart holds. Save writes a temporary file that replaces the old one only when
    // complete; Load reads the whole file before it replaces the chart's content, so a file
    // that fails to read changes nothing. Both answer FALSE on failure, with the reason in
    // GetArchiveError.
    using CWnd::Serialize;
    void Serialize(CArchive& ar, UINT nFlags);
    BOOL Save(const CString& strFileName, UINT nFlags);
    BOOL Load(const CString& strFileName);
    CString GetArchiveError() const { return m_strArchiveError; }

    virtual BOOL PreTranslateMessage(MSG* pMsg);

    // Footer texts, written by hosts directly.
    CString m_strFooterLeft;
    CString m_strFooterCenter;
    CString m_strFooterRight;
    BOOL m_bShowFooter;

    MarkerCallback m_pDrawFn[8];
    COLORREF m_crBackColor;
    COLORREF m_crInnerColor;
    COLORREF m_crGraphColor;
    bool m_bDoubleBuffer;
    bool m_bShowLegend;
    bool m_bInteraction;
    int m_LegendAlignment;
    bool m_bSnapCursor;
    int m_nSnapRange;
    UINT m_nCursorFlags;
    CDCEx* m_pPrinter;
    CDCEx* m_pDrawDC;
    CRectTracker* m_pTracker;
    CRect m_clInnerRect;
    CRect m_clWindowRect;   // the window (on paper the print rectangle) of the last paint
    std::vector<CXGraphAxis::tagDRAWNLABEL> m_DrawnFooter;   // the footer texts the last paint drew
    // The smallest plot, and axis length, for which the axes draw everything: below it they
    // draw less (no titles, no labels, no axes), never a plot turned inside out.
    enum { MinPlotSize = 24 };
    CRect m_clMeasureRect;
    CRect m_clPrintRect;
    CPoint m_OldPoint;
    int m_opOperation;
    int m_nSnappedCurve;
    int m_nSnappedCurve1;
    int m_nLeftMargin, m_nTopMargin, m_nRightMargin, m_nBottomMargin;
    int m_nAxisSpace;
    int m_nForcedSnapCurve;
    CRect m_clCurrentZoom;
    CPoint m_MouseDownPoint;
    CPoint m_OldCursorPoint;
    CPoint m_MouseUpPoint;
    CPoint m_CurrentPoint;
    bool m_bLButtonDown;
    bool m_bRButtonDown;
    bool m_bObjectSelected;
    double m_fCurrentEditValue;
    bool m_bTmpDC;
    int m_nSelectedSerie;
    double m_fSnappedXVal;
    double m_fSnappedYVal;
    CXGraphLabel m_CursorLabel;
    tagMeasureDef m_MeasureDef;
    std::vector<tagMeasureDef> m_Measures;
    std::vector<tagSelectByMarker> m_SelectByMarker;
    std::vector<CXGraphDataSerie> m_Data;
    std::vector<CXGraphAxis> m_XAxis;
    std::vector<CXGraphAxis> m_YAxis;
    CObList m_Objects;
    CXGraphObject* m_pCurrentObject;
    double m_fCursorLo;
    double m_fCursorHi;

    // Drag state shared by every chart of the process.
    static int m_nDraggedYMarker;
    static int m_nDraggedXMarker;
    static int m_nDragCurve;
    static int m_nDragPoint;
    static tagPOINTEDIT m_PointEdit;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnSelect();
    afx_msg void OnInsertLabel();
    afx_msg void OnZoom();
    afx_msg void OnResetZoom();
    afx_msg void OnPan();
    afx_msg void OnProperties();
    afx_msg void OnPrint();
    afx_msg void OnLinearTrend();
    afx_msg void OnCubicTrend();
    afx_msg void OnCursor();
    afx_msg void OnForward();
    afx_msg void OnUndoZoom();
    afx_msg void OnEditPoint();
    afx_msg void OnMeasure();
    DECLARE_MESSAGE_MAP()

public:
    BOOL HitTestAndSelect(bool bEditRequest, bool bHoverOnly);
    // The property dialog, modal, on the given axis or curve (or the chart when neither);
    // only while interaction is switched on.
    void ShowProperties(CXGraphAxis* pAxis, CXGraphDataSerie* pSerie);
    void Zoom();
    void Pan(CPoint point);
    void FindNearestPoint(CPoint& point);

private:
    void Paint(CDC* pPaintDC, bool bForPrint);
    void DrawChart(CDCEx* pDC, bool bFooter);
    // The chart area of the window W (less the legend, which it draws), with the axes and
    // the plot laid out in it.
    CRect LayOutChart(CDCEx* pDC, const CRect& W);
    // Sets every axis's detail, origin and area and the plot rectangle inside the chart area.
    void LayOutAxes(CDCEx* pDC, const CRect& area);
    // One placement at the axes' details; bOverhang makes room for X labels past the plot.
    void PlaceAxes(CDCEx* pDC, const CRect& area, bool bOverhang, const std::function<void(CXGraphAxis&)>& scale);
    void SendNotify(UINT nCode);
    void PostToParent(UINT nMessage, WPARAM wParam);
    int NearestPoint(int nCurve, double fX);
    double AxisValueAt(CXGraphAxis* pAxis, int nPixel) { return pAxis->PointToValue(nPixel); }
    void ForgetCurveReferences();
    void AddTrendCurve(CXGraphDataSerie* pSource, bool bCubic);
    void TakeArchiveContent(CXGraph& src);
    void RepaintNow();

    CXGraphDataSerie m_ScratchSerie;   // handed out for an index out of range
    CXGraphAxis m_ScratchAxis;
    int m_nScrollPos;
    int m_nScrollPage;
    int m_nScrollMax;
    UINT m_nArchiveContent;     // content flags of the last archive read
    CString m_strArchiveError;
};
