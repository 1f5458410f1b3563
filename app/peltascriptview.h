// The main view of a test document: the definitions list, the chart and the coupon list in
// two splitters, and the test flow that measures, accepts and logs traces.
#pragma once
#include "afxwin.h"
#include "peltascriptdoc.h"
#include "trace.h"
#include "controls/xlistctrl.h"
#include "chart/xgraph.h"

class CSimpleSplitter;
class CXGraphLabel;
class CSettings;
class CTraceDef;

class CPeltaView : public CView {
    DECLARE_DYNCREATE(CPeltaView)
public:
    CPeltaView();
    ~CPeltaView() override;
    CPeltaDoc* GetDocument() const { return (CPeltaDoc*)m_pDocument; }

    void OnDraw(CDC* pDC) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;

    void UpdateResultLabels();
    void FillDefinitionList(bool bReset);
    void SetDefinitionRow(int nRow, ZTrace* pTrace, bool bMeasured);
    void RefreshDefinitionRows();
    void FillCouponList();
    void SetCouponRow(int nRow, ZTrace* pTrace, COLORREF crColour);
    void SetCouponRowText(int nRow, ZTrace* pTrace);

    // The test flow.
    void LogCouponData();
    static void IncrementSerialNumber(CString& serial);

    CSimpleSplitter* m_pSplitterOuter = nullptr;
    CSimpleSplitter* m_pSplitterInner = nullptr;
    CXListCtrl m_listDefs;
    CXGraph m_chart;
    CXListCtrl m_listCoupons;
    CXGraphLabel* m_pLabelVerdict = nullptr;
    CXGraphLabel* m_pLabelName = nullptr;
    CXGraphLabel* m_pLabelTime = nullptr;
    CXGraphLabel* m_pLabelAverage = nullptr;
    CXGraphLabel* m_pLabelMinMax = nullptr;
    CXGraphLabel* m_pLabelLimits = nullptr;
    CXGraphLabel* m_pLabelPositions = nullptr;
    CXGraphLabel* m_pLabelDuration = nullptr;
    ZTrace m_trace;
    int m_nHitMode = 0;
    BYTE m_bDragging = 0;
    double m_dDragX = 0.0, m_dDragY = 0.0;
    int m_nPrintMode = 0;
    double m_dCursor1 = 4.0, m_dCursor2 = 7.0;
    int m_nCursor1Px = 190, m_nCursor2Px = 310;

    // The definition of the selected row of the definitions list, or null.
    CTraceDef* SelectedDefinition();

    // ---- Definition editing (peltascriptview_edit.cpp) -----------------------------------
    // The context menu a command was chosen from (IDR_CHART_MENU, IDR_DEFLIST_MENU or
    // IDR_COUPONLIST_MENU) while the view carries it out; 0 for the menu bar, toolbar and keys.
    int m_nMenuContext = 0;
    void OnInsertTraceDef();
    void EditDefinition();
    void CopyDefinitions();
    void PasteDefinitions();
    void DeleteDefinitions();
    void DeleteCoupons();
    void UndoDelete();
    void VirtualRetest();
    void EditCoupon();
    void SaveAsNewTest();
    void ModifyCurrentTest();
    // Region of the selected definition from the cursors: from low to high percent of the
    // way from the lower cursor to the upper one.
    void SnapToCursors(double dLowPercent, double dHighPercent);

protected:
    // The main frame's preferences (built-in values when there is no main frame).
    CSettings& Prefs() const;
    ZTraceSettings TraceSettings() const;
    void SetLiveMode(int bOn);
    int DefinitionCount() const;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg LRESULT OnPerformTest(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnAcceptTrace(WPARAM wParam, LPARAM lParam);
    afx_msg void OnPerformTestCommand();
    afx_msg void OnLogCouponData();
    afx_msg void OnUpdatePerformTest(CCmdUI* pCmdUI);
    afx_msg void OnUpdateLogCouponData(CCmdUI* pCmdUI);
    afx_msg void OnAutoAdvanceNone();
    afx_msg void OnAutoAdvanceTest();
    afx_msg void OnAutoAdvancePass();
    afx_msg void OnUpdateAutoAdvanceNone(CCmdUI* pCmdUI);
    afx_msg void OnUpdateAutoAdvanceTest(CCmdUI* pCmdUI);
    afx_msg void OnUpdateAutoAdvancePass(CCmdUI* pCmdUI);
    afx_msg void OnAutoLog();
    afx_msg void OnUpdateAutoLog(CCmdUI* pCmdUI);
    afx_msg void OnSounds();
    afx_msg void OnUpdateSounds(CCmdUI* pCmdUI);
    afx_msg void OnSetNextSerial();

    // Definition editing: commands and the enabling of their menu-bar items.
    afx_msg void OnDefInsert();
    afx_msg void OnDefEdit();
    afx_msg void OnDefDelete();
    afx_msg void OnDefCut();
    afx_msg void OnDefCopy();
    afx_msg void OnDefPaste();
    afx_msg void OnEditUndo();
    afx_msg void OnSaveAsNewTest();
    afx_msg void OnModifyCurrentTest();
    afx_msg void OnSnapToCursors();
    afx_msg void OnSnapToPercent();
    afx_msg void OnVirtualRetest();
    afx_msg void OnEditCoupon();
    afx_msg void OnUpdateDefInsert(CCmdUI* pCmdUI);
    afx_msg void OnUpdateDefEdit(CCmdUI* pCmdUI);
    afx_msg void OnUpdateDefDelete(CCmdUI* pCmdUI);
    afx_msg void OnUpdateDefCut(CCmdUI* pCmdUI);
    afx_msg void OnUpdateDefCopy(CCmdUI* pCmdUI);
    afx_msg void OnUpdateDefPaste(CCmdUI* pCmdUI);
    afx_msg void OnUpdateEditUndo(CCmdUI* pCmdUI);
    afx_msg void OnUpdateSaveAsNewTest(CCmdUI* pCmdUI);
    afx_msg void OnUpdateModifyCurrentTest(CCmdUI* pCmdUI);
    afx_msg void OnUpdateSnap(CCmdUI* pCmdUI);
    afx_msg void OnUpdateVirtualRetest(CCmdUI* pCmdUI);
    afx_msg void OnUpdateEditCoupon(CCmdUI* pCmdUI);
    // The criteria of the trace on screen (with the definition's own ID) become the
    // definition's, and both traces are judged with them again.
    void TakeShownCriteria(CTraceDef* pDef);
    DECLARE_MESSAGE_MAP()
};
