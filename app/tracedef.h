// One entry of a document's definition list: a test definition with the trace last shown for
// it and the trace accepted for the current coupon. Both traces are listed ones (see ZTrace):
// until measured they hold no points at all, so a definition costs its own fields, not point
// arrays of 32 KB each for every unit and velocity in the document.
#pragma once
#include "afx.h"
#include "criteria.h"
#include "trace.h"

class CTraceDef {
public:
    CTraceDef();
    CTraceDef(const CTraceDef& src);
    // Copies the definition, the display trace, the rows, the measured flag and the cell
    // text; never the current-coupon trace nor the next link.
    CTraceDef& operator=(const CTraceDef& src);
    virtual ~CTraceDef();

    // The record: int32 schema (1), the definition, the display trace. The display trace is
    // written without its points (no reader keeps them) and read passing over whatever
    // points an older file holds; after reading the entry counts as not measured, and its
    // display trace holds the stored copy until RepairUnusableValues, which every reader
    // calls next, makes it the default one.
    virtual void Serialize(CArchive& ar);

    // After reading: the definition's values that cannot be used are replaced
    // (CCriteria::RepairUnusableValues), and the display trace becomes the untested one of
    // the definition, so that the list shows the definition a measurement tests. A stored
    // display copy of another test (CCriteria::IdentityDifference) adds one entry to
    // repairs; one left by a measurement (another region or scale) is taken silently.
    // Returns the number of entries added.
    int RepairUnusableValues(std::vector<CCriteria::Repair>& repairs);

    CCriteria m_criteria;
    ZTrace m_trace{ZTrace::listed};
    int m_nListRow = 0;
    CTraceDef* m_pNext = nullptr;
    ZTrace m_couponTrace{ZTrace::listed};
    CString m_strCell;
    BYTE m_bMeasured = 0;
    int m_nCouponRow = -1;
    // While the definition is deleted (on the undo stack): the number of the coupon that was
    // current when it was deleted; -1 otherwise. Not copied, not stored.
    int m_nDeletedInCoupon = -1;
};
