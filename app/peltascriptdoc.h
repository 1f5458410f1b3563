// The test document: trace definitions and logged coupon traces, stored as a "*.tds" file.
#pragma once
#include "afxwin.h"

class CPeltaDoc : public CDocument {
    DECLARE_DYNCREATE(CPeltaDoc)
public:
    CPeltaDoc() = default;
    BOOL OnNewDocument() override;
    void Serialize(CArchive& ar) override;
};
