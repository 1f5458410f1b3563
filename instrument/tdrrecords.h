// The process-wide state of the instrument access: the channel records, the sample records
// of the last acquisition, the flags, and the question the processing asks the application.
#pragma once
#include "afx.h"
#include "channel.h"

const int TDR_RECORD_SIZE = 9000;   // entries of each sample record
const int TDR_SAMPLES = 8000;       // entries that carry data
const int TDR_CHANNELS = 9;
const int TDR_DEFAULT_EOC_COUNT = 222;

extern CChannel TdrChannels[TDR_CHANNELS];

extern double RawSamples[TDR_RECORD_SIZE];
extern double RawCopy[TDR_RECORD_SIZE];
extern double DerivativeTrace[TDR_RECORD_SIZE];
extern double DerivativeDisplay[TDR_RECORD_SIZE];
extern double LevelTrace[TDR_RECORD_SIZE];
extern double ImpedanceTrace[TDR_RECORD_SIZE];
extern double FixedPointFlags[TDR_RECORD_SIZE];
extern double ScratchTrace[TDR_RECORD_SIZE];

extern int AggressiveMode;
extern CString OutputFilePath;
extern CString CalibratedBy;
extern CString CalibrationDate;

extern const double DefaultEocReference[TDR_DEFAULT_EOC_COUNT];

// The processing writes its dump file only while live mode is off. The application installs
// the question once its main window exists; until then live mode counts as off.
typedef bool (*TdrLiveModeQuery)();
TdrLiveModeQuery SetTdrLiveModeQuery(TdrLiveModeQuery query);
bool TdrLiveModeIsOn();

inline bool TdrValidChannel(int channel) { return channel >= 0 && channel < TDR_CHANNELS; }
