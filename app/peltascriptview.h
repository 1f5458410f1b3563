// The main view of a test document: the definitions list, the chart and the coupon list in
// two splitters, and the test flow that measures, accepts and logs traces.
#pragma once
#include "afxwin.h"
#include "peltascriptdoc.h"
#include "trace.h"
#include "columnlist.h"
#include "controls/xlistctrl.h"
#include "chart/missingcharacters.h"
#include "chart/xgraph.h"
#include "printreport.h"
#include <vector>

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
    // Fills the definitions list again, keeping the selected definition selected.
    void RefillDefinitionList();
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
    // The cursors, as positions on the trace in inches. Their pixels follow from them wherever
    // they are drawn or hit, so that they keep their place on the trace at any size of the
    // chart.
    double m_dCursor1 = 4.0, m_dCursor2 = 7.0;
    // The trace's extent along the X axis in inches: its window, from half an inch before
    // the start (where a measurement begins) to the end.
    void TraceExtent(double& lo, double& hi) const;
    // A cursor position as it is drawn, read and snapped to: within the trace's extent. A
    // cursor left beyond a shorter trace stands at its end.
    double ShownCursor(double dCursor) const;
    // The two cursors as shown, the lower first.
    void CursorRange(double& lo, double& hi) const;

    // The definition of the selected row of the definitions list, or null.
    CTraceDef* SelectedDefinition();

    // ---- List filling (peltascriptview.cpp) ---------------------------------------------------
    // Both lists are owner-data lists: a fill hands them the rows' pointers only, and a cell is
    // formatted when the list shows it, so a fill takes no longer for a year of logged traces
    // than for one coupon. The cells are formatted with the columns as they were at the fill
    // (a change of columns fills the list again) and with the document's board texts as they
    // are when the cell is shown, so that the rows never show texts the document no longer
    // holds.
    struct CListFill {
        CColumnList columns;
        const CPeltaDoc* pDoc = nullptr;
        void Take(const CColumnList& cols, const CPeltaDoc* pDocument);
        CColumnDocFields DocFields() const;
    };
    CListFill m_definitionFill, m_couponFill;
    // Text and text colour of column i of a definitions-list row and of a coupon-list row.
    static void DefinitionCell(const CColumnList& cols, const CColumnDocFields& doc, int i, const ZTrace* pTrace,
                               bool bMeasured, CString& text, COLORREF& crText);
    static void CouponCell(const CColumnList& cols, const CColumnDocFields& doc, int i, const ZTrace* pTrace,
                           CString& text, COLORREF& crText);

    // ---- Interaction: notifications, chart hit test and drags, context menus, keys ----------
    // Hit-test modes of the chart (m_nHitMode).
    enum {
        HIT_NONE = 0, HIT_CURSOR1 = 1, HIT_CURSOR2 = 2, HIT_START = 3, HIT_END = 4,
        HIT_REGION = 11, HIT_YSTRIP = 12
    };
    // The context menu a command was chosen from while it is carried out (IDR_CHART_MENU,
    // IDR_DEFLIST_MENU or IDR_COUPONLIST_MENU); 0 for the menu bar, toolbar and keys.
    int m_nMenuContext = 0;
    UINT m_nMenuCommand = 0;   // the command chosen from it
    // The mode the hit test gives for a point of the chart (pixels of its client area).
    // Needs the chart's axes.
    int ChartHitTest(CPoint point);
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    // Enables and checks the items of one of the four context menus by that menu's rules.
    void EnableContextMenu(UINT nMenuId, CMenu* pPopup);
    // Carries out a command chosen from a context menu (sets the menu context and the print
    // mode, sends the view the command).
    void RunContextCommand(UINT nMenuId, UINT nCommand);
    // Whether any handler of the command route would carry the command out.
    BOOL HasCommandHandler(UINT nID);
    // Puts a copy of the trace on screen, as measured for the definition (null: a trace that
    // is no definition's latest measurement, such as a logged coupon or an empty trace), and
    // updates the view.
    void ShowTrace(const ZTrace& trace, CTraceDef* pOwner);
    // The definition's empty trace (its window, region, limits and unit, no measurement) on
    // screen.
    void ShowEmptyTrace(CTraceDef* pDef);
    // The definition on screen as a click on its row shows it (its latest measurement, or its
    // empty trace); a row of the coupon list is then no longer the one looked at.
    void ShowDefinition(CTraceDef* pDef);
    // A row of the coupon list (a logged trace, or an accepted trace of the current coupon)
    // on screen.
    void ShowCouponRecord(const ZTrace* pRecord);
    // After rows left the lists: when the trace on screen came from one of them, the chart
    // shows the blank trace of a new view instead, so that it never shows what is gone.
    void ShowBlankIfGone();
    // The definition whose latest measurement the trace on screen is, or null.
    CTraceDef* m_pShownDefinition = nullptr;
    // What the trace on screen is a copy of: a definition (its latest measurement or its
    // empty trace), or a record of the coupon list. Both null: the blank trace.
    CTraceDef* m_pShownFor = nullptr;
    const ZTrace* m_pShownRecord = nullptr;
    // Auto log waits this timer (the main frame's auto-log delay) before logging the coupon.
    enum { IDT_AUTO_LOG = 13 };
    UINT_PTR m_nAutoLogTimer = 0;

protected:
    // Whether the logged-in user holds the permission.
    static BOOL Permitted(int nPermission);
    // The display unit of the trace on screen (inches for a unit index out of range).
    int ShownUnit() const;
    // The context menus, shown at the mouse; the Y-scale menu is handled in place.
    // TrackContextMenu returns the command chosen, or 0.
    UINT TrackContextMenu(UINT nMenuId);
    void ShowContextMenu(UINT nMenuId);
    void ShowYScaleMenu();
    void OnChartNotify(UINT nCode);
    void OnDefinitionListNotify(UINT nCode);
    void OnCouponListNotify(UINT nCode);
    // Chart pixel of a value pair (x in display units, y in Ohms), and the values of a pixel
    // (x then in inches).
    CPoint ChartPoint(double x, double y);
    void ChartValues(CPoint point, double& xInches, double& yOhms);
    // The result labels placed for the chart as it is now (LayOut), above the target line:
    // at full size from the window's top where they fit so, smaller in the plot where they do
    // not, and in a chart too small for all of them the verdict and the lines that matter
    // most, the others hidden. The second form for a given plot and target line's pixel.
    void LayoutResultLabels();
    void LayoutResultLabels(const CRect& plot, int nTargetY);
    // Watches the chart's size for the view (a subclass of the chart window).
    static LRESULT CALLBACK ChartSizeWatch(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam, UINT_PTR nId,
                                           DWORD_PTR pView);
    // Auto log: logs at once, or after the auto-log delay.
    void StartAutoLog();

    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnXOriginCable();
    afx_msg void OnXOriginProbe();
    afx_msg void OnUpdateXOriginCable(CCmdUI* pCmdUI);
    afx_msg void OnUpdateXOriginProbe(CCmdUI* pCmdUI);
    afx_msg void OnShowCursors();
    afx_msg void OnUpdateShowCursors(CCmdUI* pCmdUI);
    afx_msg void OnProperties();
    afx_msg void OnReportOn(UINT nID);
    afx_msg void OnSortBy(UINT nID);
    afx_msg void OnSelectColumns();
    // ---- Definition editing (peltascriptview_edit.cpp) -----------------------------------
    void OnInsertTraceDef();
    void EditDefinition();
    void CopyDefinitions();
    void PasteDefinitions();
    void DeleteDefinitions();
    void DeleteCoupons();
    // The definition as untested and outside the current coupon: no measurement, no accepted
    // trace.
    void ForgetMeasurement(CTraceDef* pDef);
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

    // Users: User Manager, Login and Logout (peltascriptview_users.cpp)
    afx_msg void OnUserManager();
    afx_msg void OnUpdateUserManager(CCmdUI* pCmdUI);
    afx_msg void OnLogin();
    afx_msg void OnLogout();
    // ---- Printed reports, print preview and the CSV exports (peltascriptview_print.cpp) ----
public:
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    // The board details, date, data file, page number and logo of every printed page; y0 is
    // 0, or -220 on the summary page.
    void PrintPageHeader(CDC* pDC, CPrintInfo* pInfo, int W, int H, int y0);
    // The page's width and height in 0.01 inch (the device's size in millimetres).
    static void PageSize(CDC* pDC, int& W, int& H);

    CFont m_fontBody;       // "Lucida Sans" 12, 400
    CFont m_fontTitle;      // "Lucida Sans" 26, 700
    CFont m_fontHeading;    // "Lucida Sans" 20, 700
    CFont m_fontTable;      // the table's text, when its columns only fit drawn smaller
    int m_nRowsPerPage = 0;
    std::vector<const CTraceDef*> m_printDefinitions;   // the rows of the job: definitions,
    std::vector<const ZTrace*> m_printTraces;           // or the listed logged traces
    CColumnLayout m_printColumns;                       // the table's columns on the page
    // The characters of the job's texts that no font has, each with the field it stands in.
    CMissingCharacters m_printMissing;
    BOOL m_bPrintPreview = FALSE;                       // the job is a print preview

protected:
    void PrintTable(CDC* pDC, int W, const std::vector<const ZTrace*>& rows);
    void PrintGraph(CDC* pDC, CPrintInfo* pInfo, int W, int H);
    void PrintSummaryPage(CDC* pDC, CPrintInfo* pInfo, int W, int H);
    // Finds the characters of the job's texts that no font has (m_printMissing).
    void FindMissingCharacters(CDC* pDC, const std::vector<const ZTrace*>& rows, const CColumnList* pColumns);
    // Prints in a mode: the print dialog, then the pages.
    void PrintInMode(int nMode);
    void Export(int nLayout);
    afx_msg void OnPrintDefinitions();
    afx_msg void OnPrintGraph();
    afx_msg void OnPrintSummary();
    afx_msg void OnPrintContext();
    afx_msg void OnPrintPreviewContext();
    afx_msg void OnFilePrintChecked();
    afx_msg void OnFilePrintPreviewChecked();
    afx_msg void OnUpdatePrint(CCmdUI* pCmdUI);
    afx_msg void OnExportDefinitions();
    afx_msg void OnExportSummary();
    afx_msg void OnExportBrief();
    afx_msg void OnExportComplete();
    afx_msg void OnExportColumns();
    afx_msg void OnUpdateExportData(CCmdUI* pCmdUI);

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
    // A region (inches) that is to become the definition's, cut to the definition's own
    // trace window as the Test Editor requires. When nothing of it lies in the window the
    // operator is told (lpszWhat begins the sentence: "The cursors enclose") and the result
    // is false: the definition keeps its region.
    bool RegionInsideWindow(const CCriteria& definition, double& dStart, double& dEnd, LPCWSTR lpszWhat);
    DECLARE_MESSAGE_MAP()
};
