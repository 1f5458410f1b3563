// Editing of the document's lists: new definitions, deletions onto the undo stack and undo.
// Lists of any length are indexed once per operation, so that removing or restoring many
// records costs time in proportion to the list, not to its square.
#include "peltascriptdoc.h"
#include <unordered_map>

namespace {
// The links of a singly linked list (head, then each record's m_pNext), indexed by the record
// they point at, so that a record is unlinked or linked in front of another in constant time.
template <class T>
class LinkIndex {
public:
    explicit LinkIndex(T*& head)
    {
        T** link = &head;
        for (; *link != nullptr; link = &(*link)->m_pNext)
            m_linkTo[*link] = link;
        m_tail = link;
    }
    bool Contains(const T* p) const { return p != nullptr && m_linkTo.count(const_cast<T*>(p)) != 0; }
    // Takes p out of the list; p keeps its own next link.
    void Unlink(T* p)
    {
        T** link = m_linkTo[p];
        *link = p->m_pNext;
        if (p->m_pNext != nullptr)
            m_linkTo[p->m_pNext] = link;
        else
            m_tail = link;
        m_linkTo.erase(p);
    }
    // Puts p in front of pBefore when that is listed, else at the end.
    void InsertBefore(T* p, T* pBefore)
    {
        if (Contains(pBefore)) {
            T** link = m_linkTo[pBefore];
            p->m_pNext = pBefore;
            *link = p;
            m_linkTo[p] = link;
            m_linkTo[pBefore] = &p->m_pNext;
        } else {
            p->m_pNext = nullptr;
            *m_tail = p;
            m_linkTo[p] = m_tail;
            m_tail = &p->m_pNext;
        }
    }

private:
    std::unordered_map<T*, T**> m_linkTo;
    T** m_tail;
};
}  // namespace

void CPeltaDoc::InsertDefinitions(const std::vector<CTraceDef*>& defs, CTraceDef* pBefore)
{
    if (defs.empty())
        return;
    LinkIndex<CTraceDef> index(m_pDefinitions);
    for (CTraceDef* p : defs)
        index.InsertBefore(p, pBefore);
    SetModifiedFlag();
}

int CPeltaDoc::DeleteDefinitions(const std::vector<CTraceDef*>& defs)
{
    LinkIndex<CTraceDef> index(m_pDefinitions);
    int n = 0;
    for (CTraceDef* p : defs) {
        if (!index.Contains(p))
            continue;
        index.Unlink(p);
        PushUndo(p, nullptr, n > 0 ? 1 : 0);
        n++;
    }
    if (n > 0)
        SetModifiedFlag();
    return n;
}

int CPeltaDoc::DeleteCoupons(const std::set<int>& couponIDs)
{
    if (couponIDs.empty())
        return 0;
    int n = 0;
    ZTrace** link = &m_pTraces;
    while (*link != nullptr) {
        ZTrace* t = *link;
        if (couponIDs.count(t->m_nCouponID) == 0) {
            link = &t->m_pNext;
            continue;
        }
        *link = t->m_pNext;   // t keeps its own next link for undo
        PushUndo(nullptr, t, n > 0 ? 1 : 0);
        n++;
    }
    if (n > 0)
        SetModifiedFlag();
    return n;
}

BOOL CPeltaDoc::UndoDeletion(BOOL& bDefinitionsBack, BOOL& bTracesBack)
{
    bDefinitionsBack = bTracesBack = FALSE;
    if (m_pUndo == nullptr)
        return FALSE;
    // The group runs from the top through the same-group links; its oldest entry names the
    // group pushed before it.
    CUndoEntry* pGroup = m_pUndo;
    CUndoEntry* pOldest = pGroup;
    while (pOldest->m_pSameGroup != nullptr)
        pOldest = pOldest->m_pSameGroup;
    m_pUndo = pOldest->m_pPrevGroup;

    // Newest first: each record goes back in front of the one it followed, which has come
    // back already when it was deleted with it.
    LinkIndex<CTraceDef> definitions(m_pDefinitions);
    LinkIndex<ZTrace> traces(m_pTraces);
    for (CUndoEntry* e = pGroup; e != nullptr;) {
        if (e->m_pDefinition != nullptr) {
            definitions.InsertBefore(e->m_pDefinition, e->m_pDefinition->m_pNext);
            bDefinitionsBack = TRUE;
        } else if (e->m_pTrace != nullptr) {
            traces.InsertBefore(e->m_pTrace, e->m_pTrace->m_pNext);
            bTracesBack = TRUE;
        }
        CUndoEntry* pNext = e->m_pSameGroup;
        delete e;
        e = pNext;
    }
    SetModifiedFlag();
    return TRUE;
}

BOOL CPeltaDoc::IsLoggedTrace(const ZTrace* pTrace) const
{
    for (const ZTrace* t = m_pTraces; t != nullptr; t = t->m_pNext)
        if (t == pTrace)
            return TRUE;
    return FALSE;
}
