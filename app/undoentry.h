// One deleted definition or logged trace on a document's undo stack. The entries of one
// deletion are chained through m_pSameGroup; the first entry of a deletion links the top of
// the previous deletion through m_pPrevGroup.
#pragma once

class CTraceDef;
class ZTrace;

struct CUndoEntry {
    CTraceDef* m_pDefinition = nullptr;
    ZTrace* m_pTrace = nullptr;
    CUndoEntry* m_pSameGroup = nullptr;
    CUndoEntry* m_pPrevGroup = nullptr;
};
