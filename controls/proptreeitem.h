// One row of the property tree: a named property with its description, its place in the tree
// and the state the list paints. The base item shows no value; the value kinds derive from it
// and add an in-place control the tree shows when the row is activated for editing.
#pragma once
#include "afxwin.h"

class CPropTree;

// Style bit of the tree window: notifications reach the parent only while it is set.
#define PTREE_NOTIFY            0x0001

// Notification codes sent to the tree's parent in an NMPTITEM record.
#define NMPT_ITEMADDED          (-1101)
#define NMPT_ITEMDELETING       (-1102)
#define NMPT_DELETEALL          (-1104)
#define NMPT_VALUECHANGED       (-1105)
#define NMPT_FOCUSCHANGED       (-1107)
#define NMPT_EXPANDING          (-1108)
#define NMPT_DIVIDERDRAG        (-1109)
#define NMPT_ACTIVATING         (-1110)
#define NMPT_PROPCLICK          (-1111)
#define NMPT_CHECKCHANGED       (-1112)

// Hit-test results of CPropTree::HitTest.
#define HTNOWHERE_PT            1
#define PTHT_LABEL              50
#define PTHT_DIVIDER            51
#define PTHT_EXPAND             52
#define PTHT_ATTRIBUTE          53
#define PTHT_CHECKBOX           54

// Item state bits.
#define TreeItemSelected        0x00000001
#define TreeItemExpanded        0x00000002
#define TreeItemCheckbox        0x00000004
#define TreeItemChecked         0x00000008
#define TreeItemReadOnly        0x00000020

// Marker kinds drawn at the right end of the value area.
#define PTMARKER_NONE           0
#define PTMARKER_ONE            1   // icon 339
#define PTMARKER_TWO            2   // icon 338

#define PROPTREEITEM_DEFHEIGHT  21
#define PROPTREEITEM_SPACE      5
#define PROPTREEITEM_EXPANDBOX  9
#define PROPTREEITEM_CHECKBOX   14
#define PROPTREEITEM_EXPANDCOLUMN 16

// Resources of the host used by the tree and its items.
#define IDC_PT_HAND             130   // over an expand button, a check box or a colour swatch
#define IDC_PT_SPLITTER         131   // over the divider
#define IDI_PT_MARKER_TWO       338
#define IDI_PT_MARKER_ONE       339
#define IDS_PT_TRUE             101
#define IDS_PT_FALSE            102
#define IDS_PT_NOITEMSEL        103
#define IDS_PT_SELFORINFO       104

struct NMPTITEM {
    NMHDR hdr;
    class CPropTreeItem* item;
};
typedef NMPTITEM* LPNMPTITEM;

class CPropTreeItem {
public:
    CPropTreeItem();
    virtual ~CPropTreeItem();

    // Item operations the value kinds override.
    virtual void SetTextColor(COLORREF cr) { m_crText = cr; }
    virtual void DrawAttribute(CDC* pDC, const RECT& rc) {}
    virtual LONG GetRowHeight() { return PROPTREEITEM_DEFHEIGHT; }
    virtual LPARAM GetItemValue() { return 0; }
    virtual void SetItemValue(LPARAM lParam) {}
    virtual void RepositionControl() {}
    virtual void RefreshControl() {}
    virtual void StoreControlValue() {}
    virtual void ShowControl() {}

    // State
    void Select(BOOL bSelect = TRUE);
    BOOL IsSelected() const { return (m_dwState & TreeItemSelected) != 0; }
    void Expand(BOOL bExpand = TRUE);
    BOOL IsExpanded() const { return (m_dwState & TreeItemExpanded) != 0; }
    void SetCheckBox(BOOL bCheckbox = TRUE);
    BOOL HasCheckBox() const { return (m_dwState & TreeItemCheckbox) != 0; }
    void Check(BOOL bCheck = TRUE);
    BOOL IsChecked() const { return (m_dwState & TreeItemChecked) != 0; }
    void SetReadOnly(BOOL bReadOnly = TRUE);
    BOOL IsReadOnly() const { return (m_dwState & TreeItemReadOnly) != 0; }
    BOOL IsRootLevel() const;
    LONG GetTotalHeight();
    void SetMarker(int nKind) { m_nMarker = nKind; }
    int GetMarker() const { return m_nMarker; }
    COLORREF GetTextColor() const { return m_crText; }

    // Label, description, identity and geometry of the last paint
    void SetLabelText(LPCTSTR sLabel) { m_sLabel = sLabel ? sLabel : _T(""); }
    LPCTSTR GetLabelText() const { return m_sLabel; }
    void SetInfoText(LPCTSTR sInfo) { m_sInfo = sInfo ? sInfo : _T(""); }
    LPCTSTR GetInfoText() const { return m_sInfo; }
    void SetCtrlID(UINT nCtrlID) { m_nCtrlID = nCtrlID; }
    UINT GetCtrlID() const { return m_nCtrlID; }
    const POINT& GetLocation() const { return m_loc; }
    const CRect& GetAttributeRect() const { return m_rcAttribute; }
    const CRect& GetExpandRect() const { return m_rcExpand; }
    const CRect& GetCheckBoxRect() const { return m_rcCheckbox; }
    BOOL HitExpand(const POINT& pt) const;
    BOOL HitCheckBox(const POINT& pt) const;
    BOOL IsCommitted() const { return m_bCommitted; }

    // Links
    void SetPropOwner(CPropTree* pProp) { m_pProp = pProp; }
    CPropTree* GetPropOwner() const { return m_pProp; }
    CPropTreeItem* GetParent() const { return m_pParent; }
    CPropTreeItem* SetParent(CPropTreeItem* p) { return m_pParent = p; }
    CPropTreeItem* GetChild() const { return m_pChild; }
    CPropTreeItem* SetChild(CPropTreeItem* p) { return m_pChild = p; }
    CPropTreeItem* GetSibling() const { return m_pSibling; }
    CPropTreeItem* SetSibling(CPropTreeItem* p) { return m_pSibling = p; }
    CPropTreeItem* GetNextVisible() const { return m_pVis; }
    void SetNextVisible(CPropTreeItem* p) { m_pVis = p; }

    // Editing: Activate shows the control; CommitChanges stores its value once per activation.
    void Activate();
    void CommitChanges();

    // Draws the row (and its expanded children) at (x, y) of the unscrolled list; returns the
    // height used.
    LONG DrawItem(CDC* pDC, const RECT& rc, LONG x, LONG y);

protected:
    COLORREF m_crText;
    int m_nMarker;
    CPropTree* m_pProp;
    CString m_sLabel;
    CString m_sInfo;
    CPoint m_loc;
    CRect m_rcAttribute;
    UINT m_nCtrlID;
    DWORD m_dwState;
    BOOL m_bCommitted;
    CRect m_rcExpand;
    CRect m_rcCheckbox;
    CPropTreeItem* m_pParent;
    CPropTreeItem* m_pSibling;
    CPropTreeItem* m_pChild;
    CPropTreeItem* m_pVis;
};
