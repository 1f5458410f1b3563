// The pane under the property list that shows the focused property's name and description.
#pragma once
#include "afxwin.h"

class CPropTree;

class CPropTreeInfo : public CStatic {
public:
    CPropTreeInfo();
    void SetPropOwner(CPropTree* pProp) { m_pProp = pProp; }

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    DECLARE_MESSAGE_MAP()

    CPropTree* m_pProp;
};
