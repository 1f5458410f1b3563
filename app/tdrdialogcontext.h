// What the instrument dialogs use of the application: the instrument, the 8000-value
// acquisition buffer, the not-responding flag and the routing of the outputs to a channel.
// The caller fills it from the application object once and hands it to each dialog.
#pragma once
#include "afxwin.h"
#include "instrument/tdrdevice.h"
#include <functional>

// Record samples per inch of line, as the instrument's dialogs count them: the step's round
// trip through one inch of airline.
const double SAMPLES_PER_INCH_OF_LINE = 75.0;

struct CTdrDialogContext {
    enum { ACQUISITION_SIZE = 8000 };

    CTdrDevice* pDevice = nullptr;         // the application's instrument
    double* pAcquisition = nullptr;        // ACQUISITION_SIZE doubles
    int* pNotResponding = nullptr;         // set when the instrument does not answer
    std::function<void(int)> selectChannel;  // routes the outputs to a channel; may be empty
    BYTE characterizeMode = 0;             // the "Characterize" command-line word was given
    // Asked as a dialog stores what it did in the instrument or changes a channel's
    // calibration: whether that may still be done (the permission that opened the dialog may
    // have gone meanwhile; the operator is told when not). May be empty: always.
    std::function<bool(CWnd*)> mayStore;

    void SelectChannel(int channel) const
    {
        if (selectChannel)
            selectChannel(channel);
    }
};

// The message every instrument dialog shows when the instrument does not answer.
inline void ShowTdrNotReady(CWnd* pOwner, const CTdrDialogContext& ctx)
{
    if (ctx.pNotResponding)
        *ctx.pNotResponding = 1;
    pOwner->MessageBox(L"The TDR hardware is not responding", L"TDR not ready", MB_OK);
}
