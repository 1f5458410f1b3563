// The process-wide instrument records put back to their start values, as a program that has
// not yet met an instrument holds them.
#pragma once
#include "instrument/tdrrecords.h"

inline void ResetTdrRecords()
{
    for (CChannel& c : TdrChannels)
        c = CChannel();
    AggressiveMode = 0;
    OutputFilePath = L"";
    CalibratedBy = L"";
    CalibrationDate = L"";
}
