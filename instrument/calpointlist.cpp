/*
 * Keeps a singly linked list of stCalPoint nodes that it owns. AddHead pushes to the front, so the
 * newest comes first. Copying appends through a tail pointer to keep the same order, and Find
 * looks a node up by its knownZ value.
 */
#include "calpointlist.h"
#include "calibration.h"

CCalPointList::CCalPointList() : m_pHead(nullptr) {}

// m_pHead is nulled before assignment so that Clear inside operator= has nothing to free.
CCalPointList::CCalPointList(const CCalPointList& other) : m_pHead(nullptr)
{
    *this = other;
}

CCalPointList::~CCalPointList()
{
    Clear();
}

CCalPointList& CCalPointList::operator=(const CCalPointList& other)
{
    if (this == &other)
        return *this;
    Clear();
    // tail always points at the link to fill next, first m_pHead and then the last node's next.
    stCalPoint** tail = &m_pHead;
    for (const stCalPoint* p = other.m_pHead; p; p = p->next) {
        *tail = new stCalPoint{p->count, p->meanLevel, p->z0Estimate, p->knownZ, nullptr};
        tail = &(*tail)->next;
    }
    return *this;
}

void CCalPointList::Clear()
{
    while (m_pHead) {
        stCalPoint* next = m_pHead->next;
        delete m_pHead;
        m_pHead = next;
    }
}

void CCalPointList::AddHead(int count, double meanLevel, double z0Estimate, double knownZ)
{
    m_pHead = new stCalPoint{count, meanLevel, z0Estimate, knownZ, m_pHead};
}

stCalPoint* CCalPointList::Find(double knownZ) const
{
    for (stCalPoint* p = m_pHead; p; p = p->next) {
        // The comparison is exact, so 50.0 and 50.0000001 are different keys.
        if (p->knownZ == knownZ)
            return p;
    }
    return nullptr;
}

int CCalPointList::GetCount() const
{
    int n = 0;
    for (const stCalPoint* p = m_pHead; p; p = p->next)
        ++n;
    return n;
}

double CCalPointList::AddPoint(CCalibration&, double, int, int)
{
    // completed with fitting
    return -1.0;
}
