/*
 * Holds one channel's calibration and an end-of-cable reference array that the channel owns.
 * Copies go through SetEocReference, so every channel has its own array. UsableReferenceCount
 * keeps eocCount from reaching past the samples actually held.
 */
#include "channel.h"
#include <algorithm>
#include <cstring>

CChannel::CChannel()
    : eocCount(0), eocIndex(3075), eocRef(nullptr), incidentLevel(23000.0), Z0(50.0), m_nHeld(0)
{
    std::fill(table, table + 16, 0.0);
}

CChannel::CChannel(const CChannel& other)
    : eocCount(0), eocIndex(3075), eocRef(nullptr), incidentLevel(23000.0), Z0(50.0), m_nHeld(0)
{
    std::fill(table, table + 16, 0.0);
    *this = other;
}

CChannel::~CChannel()
{
    delete[] eocRef;
}

CChannel& CChannel::operator=(const CChannel& other)
{
    if (this == &other)
        return *this;
    int count = other.eocCount;
    // Copies all the held samples, then restores the other channel's eocCount, which
    // SetEocReference overwrote. For example, 300 held with eocCount 50 copies as 300 held,
    // eocCount 50, and 50 usable.
    SetEocReference(other.eocRef, other.eocRef ? other.m_nHeld : 0);
    eocCount = count;
    eocIndex = other.eocIndex;
    incidentLevel = other.incidentLevel;
    Z0 = other.Z0;
    std::copy(other.table, other.table + 16, table);
    return *this;
}

void CChannel::SetEocReference(const double* samples, int count)
{
    double* copy = nullptr;
    if (samples && count > 0) {
        copy = new double[(size_t)count];
        std::memcpy(copy, samples, sizeof(double) * (size_t)count);
    } else {
        count = 0;
    }
    // The copy is made before the old array is freed, so passing this channel's own eocRef still
    // reads valid memory.
    delete[] eocRef;
    eocRef = copy;
    m_nHeld = count;
    eocCount = count;
}

int CChannel::UsableReferenceCount() const
{
    if (!eocRef)
        return 0;
    // eocCount 400 with 300 held gives 300, and a negative eocCount gives 0.
    return std::max(0, std::min(eocCount, m_nHeld));
}
