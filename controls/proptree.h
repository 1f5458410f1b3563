// A two-column property grid: named properties on the left of a movable divider, their values
// on the right, grouped under expandable category rows, with an optional pane that describes
// the focused property. The tree owns its items and reports changes to its parent with WM_NOTIFY
// records while its window has the PTREE_NOTIFY style.
#pragma once
#include "afxwin.h"
#include "proptreeitem.h"
#include "proptreelist.h"
#include "proptreeinfo.h"

#define PROPTREE_LIST_ID        100
#define PROPTREE_INFO_ID        0xFFFF
#define PROPTREE_MINCOLUMN      16

typedef BOOL (CALLBACK* ENUMPROPITEMPROC)(class CPropTree*, CPropTreeItem*, LPARAM);

class CPropTree : public CWnd {
public:
    CPropTree();
    ~CPropTree() override;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // Tree building
    CPropTreeItem* InsertChild(CPropTreeItem* pItem, CPropTreeItem* pParent = nullptr);
    CPropTreeItem* InsertSibling(CPropTreeItem* pItem, CPropTreeItem* pAfter = nullptr);
    void DeleteItem(CPropTreeItem* pItem);
    void DeleteAllItems();

    CPropTreeItem* GetRootItem() { return &m_Root; }
    CPropTreeItem* GetFocusedItem() const { return m_pFocus; }
    void SetFocusedItem(CPropTreeItem* pItem);
    CPropTreeItem* GetVisibleList() const { return m_pVisbleList; }
    void SetVisibleList(CPropTreeItem* pItem) { m_pVisbleList = pItem; }
    // Appends an item to the visible list while the list paints.
    void AddToVisibleList(CPropTreeItem* pItem);
    CPropTreeItem* GetFirstSelectedItem();
    CPropTreeItem* FindItem(const POINT& pt);
    CPropTreeItem* FindItemById(UINT nCtrlID);
    BOOL IsItemVisible(CPropTreeItem* pItem);
    void EnsureVisible(CPropTreeItem* pItem);
    BOOL EnumItems(CPropTreeItem* pItem, ENUMPROPITEMPROC proc, LPARAM lParam = 0);
    void SelectItems(CPropTreeItem* pItem, BOOL bSelect = TRUE);
    void RefreshItems(CPropTreeItem* pItem = nullptr);
    void RepositionAllItems();
    void UpdatedItems();

    // Layout
    LONG GetColumn() const { return m_Origin.x; }
    void SetColumn(LONG nColumn);
    const POINT& GetOrigin() const { return m_Origin; }
    void SetOriginOffset(LONG nOffset) { m_Origin.y = nOffset; }
    void ShowInfoText(BOOL bShow = TRUE);
    BOOL IsInfoTextShown() const { return m_bShowInfo; }
    void SetInfoHeight(LONG nHeight) { m_nInfoHeight = nHeight; ResizeChildWindows(); }
    LONG GetInfoHeight() const { return m_nInfoHeight; }

    // Input
    void DisableInput(BOOL bDisable = TRUE);
    BOOL IsDisableInput() const { return m_bDisableInput; }

    LONG HitTest(const POINT& pt);
    LRESULT SendNotify(UINT nNotifyCode, CPropTreeItem* pItem = nullptr);

    static CFont* GetNormalFont() { return s_pNormalFont; }
    static CFont* GetBoldFont() { return s_pBoldFont; }

    CPropTreeItem* FocusFirst();
    CPropTreeItem* FocusLast();
    CPropTreeItem* FocusNext();
    CPropTreeItem* FocusPrev();

    CPropTreeList& GetList() { return m_List; }
    CPropTreeInfo& GetInfo() { return m_Info; }
    CWnd* GetCtrlParent() { return &m_List; }

    // Face names tried for the shared fonts.
    static const TCHAR* const s_szFallbackFace;   // "MS Sans Serif"
    static const TCHAR* const s_szPreferredFace;  // "Tahoma"

protected:
    void ResizeChildWindows();
    void ResizeChildWindows(int cx, int cy);
    void InitGlobalResources();
    void FreeGlobalResources();
    void Delete(CPropTreeItem* pItem, BOOL bAlways);
    static BOOL HasFontFamily(LPCTSTR face);

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg void OnSysColorChange();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

    CPropTreeList m_List;
    CPropTreeInfo m_Info;
    BOOL m_bShowInfo;
    LONG m_nInfoHeight;
    CPropTreeItem m_Root;
    CPropTreeItem* m_pVisbleList;
    CPropTreeItem* m_pFocus;
    CPoint m_Origin;
    UINT m_nLastUID;
    BOOL m_bDisableInput;

    static CFont* s_pNormalFont;
    static CFont* s_pBoldFont;
    static int s_nInstanceCount;
};
