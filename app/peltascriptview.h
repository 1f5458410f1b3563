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

    // Users: User Manager, Login and Logout (peltascriptview_users.cpp)
    afx_msg void OnUserManager();
    afx_msg void OnUpdateUserManager(CCmdUI* pCmdUI);
    afx_msg void OnLogin();
    afx_msg void OnLogout();
    DECLARE_MESSAGE_MAP()
};
