// The measured standards of one calibration, most recent first.
#pragma once
#include "tdrapi.h"

class CCalibration;

struct stCalPoint {
    int count;              // measurements merged into this entry
    double meanLevel;
    double z0Estimate;
    double knownZ;          // the standard's impedance (the key)
    stCalPoint* next;
};

class CCalPointList {
public:
    CCalPointList();
    CCalPointList(const CCalPointList& other);   // same order
    ~CCalPointList();
    CCalPointList& operator=(const CCalPointList& other);

    void Clear();
    void AddHead(int count, double meanLevel, double z0Estimate, double knownZ);
    stCalPoint* Find(double knownZ) const;
    int GetCount() const;
    stCalPoint* GetHead() const { return m_pHead; }

    // Merges one measurement and refits cal; returns the impedance the refit gives the entry.
    double AddPoint(CCalibration& cal, double knownZ, int start, int count);

private:
    stCalPoint* m_pHead;
};
