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
    TDR_WINDOW_OUTSIDE_RECORD = 6   // the requested samples do not all lie in the record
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
