// One data point of a chart curve: x then y. Hosts' point arrays (the measured traces among
// them) have exactly this layout, so they can be handed to the chart without copying.
#pragma once

struct tagSERIEPOINT {
    double x;
    double y;
};
typedef tagSERIEPOINT SERIEPOINT;
typedef tagSERIEPOINT TDataPoint;
