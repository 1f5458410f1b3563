// One channel's calibration as the caller edits it.
#pragma once
#include "tdrapi.h"

class CCalPointList;

class TDR_API CCalibration {
public:
    explicit CCalibration(int channel);
    CCalibration(const CCalibration& other);
    ~CCalibration();
    CCalibration& operator=(const CCalibration& other);

    int channel;
    double Z0;
    double incidentLevel;
    double table[16];
    CCalPointList* points;  // owned
};
