// The chart's commands: modes, zoom and its undo, pan, labels, trends, properties.
#include "xgraph.h"
#include "chartpage.h"

// ---- commands ------------------------------------------------------------------------------

void CXGraph::OnSelect()
{
    m_CursorLabel.m_bVisible = FALSE;
    m_opOperation = XGRAPH_MODE_SELECT;
    Invalidate(FALSE);
}

void CXGraph::OnInsertLabel()
{
    InsertLabelCentered(L"");
    Invalidate(FALSE);
}

void CXGraph::OnZoom()
{
    m_CursorLabel.m_bVisible = FALSE;
    // The old band is cleared so a new drag starts from nothing.
    m_clCurrentZoom.SetRectEmpty();
    m_opOperation = XGRAPH_MODE_ZOOM;
    Invalidate(FALSE);
}

void CXGraph::OnResetZoom()
{
    m_CursorLabel.m_bVisible = FALSE;
    for (CXGraphAxis& a : m_YAxis) a.ResetRange();
    for (CXGraphAxis& a : m_XAxis) a.ResetRange();
    Invalidate(FALSE);
}

void CXGraph::OnPan()
{
    m_CursorLabel.m_bVisible = FALSE;
    m_opOperation = XGRAPH_MODE_PAN;
    // Auto scale is turned off on every axis before ranges are moved by hand.
    for (CXGraphAxis& a : m_YAxis) a.SetAutoScale(false);
    for (CXGraphAxis& a : m_XAxis) a.SetAutoScale(false);
    Invalidate(FALSE);
}

void CXGraph::ShowProperties(CXGraphAxis* pAxis, CXGraphDataSerie* pSerie)
{
    if (!m_bInteraction || !GetSafeHwnd()) return;
    CChartPage dlg(this);
    dlg.m_pGraph = this;
    dlg.m_pAxis = pAxis;
    dlg.m_pSerie = pSerie;
    // The chart repaints with erase once the modal dialog closes, whatever the dialog changed.
    dlg.DoModal();
    Invalidate(TRUE);
}

void CXGraph::OnProperties()
{
    // Runs a hit test in edit mode at the last mouse point, which opens the properties of the
    // axis, curve or object there, or of the whole chart.
    HitTestAndSelect(true, false);
}

void CXGraph::OnLinearTrend()
{
    if (m_nSelectedSerie >= 0 && m_nSelectedSerie < GetCurveCount()) AddLinearTrend(&m_Data[m_nSelectedSerie]);
}

void CXGraph::OnCubicTrend()
{
    if (m_nSelectedSerie >= 0 && m_nSelectedSerie < GetCurveCount()) AddCubicTrend(&m_Data[m_nSelectedSerie]);
}

void CXGraph::OnCursor()
{
    // OnPan hides the read-out label and stops auto scale, and the mode is then set to cursor.
    OnPan();
    m_nSnappedCurve = m_nForcedSnapCurve;
    m_OldCursorPoint = CPoint(-1, -1);
    m_opOperation = XGRAPH_MODE_CURSOR;
    if (m_nCursorFlags & XGRAPH_CURSOR_READOUT) {
        CRect P = m_clInnerRect;
        // The read-out label goes to the top left of the plot, 149 by 50 pixels.
        m_CursorLabel.m_clRect.SetRect(P.left + 1, P.top, P.left + 150, P.top + 50);
    }
}

void CXGraph::OnForward()
{
    PostToParent(WM_XGRAPH_FORWARD, 0);
}

void CXGraph::OnUndoZoom()
{
    for (std::vector<CXGraphAxis>* axes : {&m_YAxis, &m_XAxis})
        for (CXGraphAxis& a : *axes) {
            // Each axis steps back one zoom; axes with no history keep their range, and the notice
            // is posted even when no axis changed.
            if (a.m_ZoomHistory.empty()) continue;
            a.m_fMin = a.m_ZoomHistory.back().fMin;
            a.m_fMax = a.m_ZoomHistory.back().fMax;
            a.m_ZoomHistory.pop_back();
            a.AutoStep();
        }
    PostToParent(WM_XGRAPH_ZOOM_CHANGED, 0);
    m_clCurrentZoom.SetRectEmpty();
    Invalidate(FALSE);
}

void CXGraph::OnEditPoint()
{
    m_opOperation = XGRAPH_MODE_EDITPOINT;
    Invalidate(FALSE);
}

void CXGraph::OnMeasure()
{
    m_opOperation = XGRAPH_MODE_MEASURE;
    m_clMeasureRect.SetRectEmpty();
    Invalidate(FALSE);
}
