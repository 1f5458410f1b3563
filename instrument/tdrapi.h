// Export marker of the instrument programming interface: the program exports these classes
// from its executable so that other tools can drive the instrument through it.
#pragma once
#ifndef TDR_API
#define TDR_API __declspec(dllexport)
#endif

// Connection states (Initialize, GetConnectionState).
enum TdrConnectionState {
    TDR_CONNECTED = 0,          // found and running its firmware
    TDR_NOT_CONFIGURED = 2,     // found, no firmware running
    TDR_NOT_FOUND = 3
};

// Results of the acquisition-based members.
enum TdrResult {
    TDR_OK = 0,
    TDR_NOT_RESPONDING = 1,     // not configured or not answering
    TDR_CHANNEL_NOT_SERVED = 4, // also for a channel index outside 0 to 8
    TDR_NO_EOC_EDGE = 5,
    TDR_WINDOW_OUTSIDE_RECORD = 6,  // the requested samples do not all lie in the record
    TDR_EDGE_NOT_OPEN_END = 7,      // the edge found is not an open end: the levels around it
                                    // are not the cable's and twice the cable's
    TDR_EDGE_MOVED = 8              // the open end found lies further from the stored end of
                                    // cable than the caller allowed (nothing stored)
};

// What the last end-of-cable search (CaptureEOC, GetEOCOffset) saw in its record. Levels are
// parts of the cable's own level (a matched line reads 1, an open end 2).
struct TdrEdgeReport {
    int result = TDR_NO_EOC_EDGE;   // TDR_OK when the edge is an open end that was used
    int edge = -1;                  // record index of the edge's foot; -1 none found
    int storedIndex = -1;           // the channel's end-of-cable index before the search
    double before = 0.0;            // the level just before the edge
    double after = 0.0;             // the level once the edge has risen
};

// Why the last Initialize did not leave the instrument running (GetStartFailure).
enum TdrStartFailure {
    TDR_START_OK = 0,
    TDR_START_NOT_FOUND = 1,        // no instrument was found
    TDR_START_NO_FIRMWARE = 2,      // the firmware file could not be read or loaded
    TDR_START_NO_FPGA = 3,          // the FPGA file could not be read or loaded
    TDR_START_NO_ANSWER = 4,        // it did not answer while its calibrations were read
    TDR_START_IN_USE = 5,           // an instrument was found, but another program drives it
    TDR_START_OUT_OF_STEP = 6       // it answered, but its answers could not be brought back in
                                    // step with the requests while its calibrations were read
};

// What Calibrate returns instead of a measured impedance (every such value is below 0).
const double TDR_CAL_NOT_MEASURED = -1.0;   // the acquisition failed
const double TDR_CAL_REFUSED = -2.0;        // measured, but the request or the measurement
                                            // cannot be used for the fit: nothing changed

// Device types, by the USB product id found.
enum TdrDeviceType {
    TDR_TYPE_NONE = -1,
    TDR_TYPE_0 = 0,
    TDR_TYPE_1 = 1,
    TDR_TYPE_2 = 2
};
