#include "calpointlist.h"
#include "calibration.h"
#include "tdrrecords.h"
#include <algorithm>
#include <cmath>

CCalPointList::CCalPointList() : m_pHead(nullptr) {}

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

// Merges the measurement of one standard (window start..start+count-1 after the channel's
// end-of-cable index, in the records the last run left) and fits the incident level, Z0 and
// table again from all standards. A measurement that gives no finite level and Z0 estimate,
// or a fit that would give an incident level or Z0 that is not a finite positive number,
// changes nothing and returns -1.0; pairs of standards whose levels leave the incident
// estimate undefined are left out of the mean.
double CCalPointList::AddPoint(CCalibration& cal, double knownZ, int start, int count)
{
    if (!TdrValidChannel(cal.channel) || count <= 0 || start < 0)
        return -1.0;
    const int e = TdrChannels[cal.channel].eocIndex;
    if (e < 0 || (long long)e + start + count > TDR_SAMPLES)
        return -1.0;
    double sumZ = 0.0, sumL = 0.0;
    for (int i = start; i < start + count; ++i) {
        sumZ += ImpedanceTrace[e + i];
        sumL += LevelTrace[e + i];
    }
    const double z0 = cal.Z0 * knownZ / (sumZ / count);
    const double level = sumL / count;
    if (!std::isfinite(z0) || !std::isfinite(level) || level == 0.0 || z0 <= 0.0)
        return -1.0;

    // The fit, first on copies: the list and cal change only when it is sound.
    CCalPointList points(*this);
    stCalPoint* current = points.Find(knownZ);
    if (current) {
        const double n = current->count;
        current->meanLevel = (n * current->meanLevel + level) / (n + 1);
        current->z0Estimate = (n * current->z0Estimate + z0) / (n + 1);
        current->count += 1;
    } else {
        points.AddHead(1, level, z0, knownZ);
        current = points.GetHead();
    }

    double sumI = 0.0;
    int pairs = 0;
    for (const stCalPoint* a = points.GetHead(); a; a = a->next) {
        for (const stCalPoint* b = a->next; b; b = b->next) {
            const double za = a->knownZ, zb = b->knownZ, la = a->meanLevel, lb = b->meanLevel;
            const double z0ab = za * zb * (la - lb) / (lb * za - la * zb);
            const double iab = z0ab * la / (2 * za) + la / 2;
            if (std::isfinite(iab)) {
                sumI += iab;
                ++pairs;
            }
        }
    }
    double incident = cal.incidentLevel, fittedZ0 = current->z0Estimate;
    if (pairs > 0) {
        incident = sumI / pairs;
        double sumZ0 = 0.0;
        int n = 0;
        for (const stCalPoint* p = points.GetHead(); p; p = p->next, ++n)
            sumZ0 += 2 * p->knownZ * incident / p->meanLevel - p->knownZ;
        fittedZ0 = sumZ0 / n;
    }
    if (!std::isfinite(incident) || incident <= 0.0 || !std::isfinite(fittedZ0) || fittedZ0 <= 0.0)
        return -1.0;

    double table[16] = {};
    int k = 0;
    for (const stCalPoint* p = points.GetHead(); p && k < 8; p = p->next, ++k) {
        const double rho = p->meanLevel / incident - 1;
        table[2 * k] = p->meanLevel;
        table[2 * k + 1] = (1 - rho) * p->knownZ / (1 + rho);
    }
    for (double v : table)
        if (!std::isfinite(v))
            return -1.0;

    const double rho = current->meanLevel / incident - 1;
    const double result = std::fabs((rho + 1) * current->z0Estimate / (1 - rho));
    *this = points;
    cal.incidentLevel = incident;
    cal.Z0 = fittedZ0;
    std::copy(table, table + 16, cal.table);
    return result;
}
