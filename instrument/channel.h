// The calibration and end-of-cable state of one measurement channel.
#pragma once
#include "tdrapi.h"

class TDR_API CChannel {
public:
    CChannel();
    // Copies own their reference array: a copy never shares (and so never frees or outlives)
    // another channel's array.
    CChannel(const CChannel& other);
    ~CChannel();
    CChannel& operator=(const CChannel& other);

    // Replaces the end-of-cable reference by a copy of count samples (null or 0: none) and
    // sets eocCount to match. Use this rather than assigning eocRef.
    void SetEocReference(const double* samples, int count);
    // Number of samples the processing may use: eocCount, never more than are held.
    int UsableReferenceCount() const;

    int eocCount;           // samples in eocRef
    int eocIndex;           // sample index of the end of the probe cable
    double* eocRef;         // owned; null: the built-in reference is used
    double incidentLevel;
    double Z0;
    double table[16];       // 8 pairs (level, Z0); a pair whose Z0 is not above 0 ends it

private:
    int m_nHeld;            // samples allocated in eocRef
};
