// User Permissions: one check box per permission bit; the test-editor attribute boxes are
// enabled only while "Edit Test Definitions" is checked.
#pragma once
#include "afxwin.h"

class CPermissionsDlg : public CDialog {
public:
    enum { IDD = 353 };
    explicit CPermissionsDlg(CWnd* pParent = nullptr);

    int m_nPermissions = 0;   // in: the mask shown; out (after OK): the mask checked

    // The check box of each bit.
    struct Box { int nBit; UINT nID; };
    static const Box Boxes[23];
    static const UINT AttributeIDs[13];

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnEditTestDefs();
    DECLARE_MESSAGE_MAP()

private:
    void EnableAttributes();
};
