// The instrument programming interface: one TDR instrument per process, driven from the
// user-interface thread; every member blocks until the instrument has answered.
#pragma once
#include "tdrapi.h"
#include "calibration.h"
#include "channel.h"

class CTdrDeviceImpl;

class TDR_API CTdrDevice {
public:
    CTdrDevice();
    // An object that has not looked for the instrument yet, for one made before the program
    // runs (the application's); a probed object assigned to it later brings the instrument.
    struct Unprobed {};
    explicit CTdrDevice(Unprobed);
    // Copies share one implementation, which lives until the last of them is destroyed.
    CTdrDevice(const CTdrDevice& other);
    ~CTdrDevice();
    CTdrDevice& operator=(const CTdrDevice& other);

    int Initialize();
    // Why the last Initialize left the instrument not running (TdrStartFailure).
    int GetStartFailure();
    int GetConnectionState();
    int GetDeviceType();
    int PerformTest(int channel, int start, int count, double* out, const CCalibration* cal);
    double Calibrate(CCalibration& cal, double knownZ, int start, int count, int extra, double* out);
    int CaptureEOC(int channel, double* out, int& count, bool newCapture);
    // The same, except that an ordinary capture (newCapture false, a stored reference kept)
    // whose open end lies more than largestMove samples from the stored index stores nothing
    // and returns TDR_EDGE_MOVED: the caller can ask whether the cable changed before it
    // captures without the limit.
    int CaptureEOC(int channel, double* out, int& count, bool newCapture, int largestMove);
    // -1 also when the edge found is not an open end; GetLastEdge tells what was seen.
    int GetEOCOffset(int channel);
    void GetLastEdge(TdrEdgeReport& report) const;
    bool LoadFactoryCalibration(CCalibration& cal);
    int SaveCalibration(CCalibration& cal, bool characterize);
    int SaveFactoryCalibration(CCalibration& cal);
    int SendUSB(unsigned int word);
    void SetAggressive(int flag);
    int SetOuputFile(const wchar_t* path);
    int ReadData(int page, void* buffer);
    int WriteData(int page, void* buffer);
    int ReadPortType(int port, unsigned char& value);
    int ReadPortPolarity(int port, unsigned char& value);
    int ReadPortState(int port, unsigned char& value);
    int WritePortType(int port, unsigned char value);
    int WritePortPolarity(int port, unsigned char value);
    int WritePortState(int port, unsigned char value);
    bool GetInputState(int input);
    int GetRawData(double* out, int first, int count);
    int GetTemperature(double& value);
    int GetVersion(wchar_t* text, int size, double& version);
    bool MemTest();

    CTdrDeviceImpl* Impl() const { return m_pImpl; }

private:
    void Release();
    CTdrDeviceImpl* m_pImpl;
};
