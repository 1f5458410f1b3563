// The main view of a test document.
#pragma once
#include "afxwin.h"
#include "peltascriptdoc.h"

class CPeltaView : public CView {
    DECLARE_DYNCREATE(CPeltaView)
public:
    CPeltaView() = default;
    CPeltaDoc* GetDocument() const { return (CPeltaDoc*)m_pDocument; }
    void OnDraw(CDC* pDC) override;
};
