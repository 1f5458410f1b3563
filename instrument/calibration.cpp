/*
 * Builds one channel's editable calibration. Z0, incident level and the 16-value table come from
 * the global channel table when the channel number is valid, and otherwise keep the defaults of
 * 50, 23000 and zeros. Each copy or assignment gives the object its own deep copy of the point
 * list, which the object deletes.
 */
#include "calibration.h"
#include "calpointlist.h"
#include "tdrrecords.h"
#include <algorithm>

CCalibration::CCalibration(int ch)
    : channel(ch), Z0(50.0), incidentLevel(23000.0), points(new CCalPointList)
{
    std::fill(table, table + 16, 0.0);
    if (TdrValidChannel(ch)) {
        const CChannel& c = TdrChannels[ch];
        Z0 = c.Z0;
        incidentLevel = c.incidentLevel;
        std::copy(c.table, c.table + 16, table);
    }
}

CCalibration::CCalibration(const CCalibration& other)
    : channel(other.channel), Z0(other.Z0), incidentLevel(other.incidentLevel),
      points(new CCalPointList(*other.points))
{
    std::copy(other.table, other.table + 16, table);
}

CCalibration::~CCalibration()
{
    delete points;
}

CCalibration& CCalibration::operator=(const CCalibration& other)
{
    if (this == &other)
        return *this;
    // The new list is built before the old one is freed, so a failed allocation leaves this object
    // unchanged.
    CCalPointList* copy = new CCalPointList(*other.points);
    delete points;
    points = copy;
    channel = other.channel;
    Z0 = other.Z0;
    incidentLevel = other.incidentLevel;
    std::copy(other.table, other.table + 16, table);
    return *this;
}
