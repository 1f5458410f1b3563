#include "tdrdevice.h"
#include "calpointlist.h"
#include "tdrdeviceimpl.h"
#include "tdrrecords.h"
#include <algorithm>
#include <cstring>
#include <cwchar>
#include <vector>

CTdrDevice::CTdrDevice() : m_pImpl(new CTdrDeviceImpl)
{
    m_pImpl->Probe();
}

CTdrDevice::CTdrDevice(const CTdrDevice& other) : m_pImpl(other.m_pImpl)
{
    ++m_pImpl->refCount;
}

CTdrDevice::~CTdrDevice()
{
    Release();
}

void CTdrDevice::Release()
{
    if (m_pImpl && --m_pImpl->refCount == 0) {
        m_pImpl->Close();
        delete m_pImpl;
    }
    m_pImpl = nullptr;
}

CTdrDevice& CTdrDevice::operator=(const CTdrDevice& other)
{
    if (m_pImpl != other.m_pImpl) {
        ++other.m_pImpl->refCount;
        Release();
        m_pImpl = other.m_pImpl;
    }
    return *this;
}

int CTdrDevice::Initialize() { return m_pImpl->Initialize(); }

int CTdrDevice::GetConnectionState() { return m_pImpl->ConnectionState(); }

int CTdrDevice::GetDeviceType() { return m_pImpl->deviceType; }

int CTdrDevice::PerformTest(int channel, int start, int count, double* out, const CCalibration* cal)
{
    // The channel decides which record is indexed: refuse what lies outside them first.
    if (!TdrValidChannel(channel) || (cal && !TdrValidChannel(cal->channel)))
        return TDR_CHANNEL_NOT_SERVED;
    CTdrDeviceImpl& d = *m_pImpl;
    CCalibration own(channel);
    int r;
    if (d.deviceType == 2 && channel == 7) {
        std::vector<double> second(8192, 0.0);
        r = d.Acquire(7, second.data());
        if (r != TDR_OK)
            return r;
        for (int i = 0; i < TDR_SAMPLES; ++i)
            RawSamples[i] = (RawSamples[i] + second[(size_t)i]) / 2;
    } else {
        r = d.Acquire(channel, nullptr);
        if (r != TDR_OK)
            return r;
    }
    long long n = (long long)start + (count > 0 ? count : 0);
    n = std::max<long long>(std::min<long long>(n, 1000000), -1000000);
    d.ProcessTrace(channel, (int)n, cal ? cal : &own, 0);
    if (count <= 0 || !out)
        return TDR_OK;
    // Only measured samples are handed out: a window reaching outside them is refused
    // rather than padded with values nobody measured.
    long long first = (long long)start + TdrChannels[channel].eocIndex;
    if (first < 0 || first + count > TDR_SAMPLES)
        return TDR_WINDOW_OUTSIDE_RECORD;
    std::memcpy(out, ImpedanceTrace + first, sizeof(double) * (size_t)count);
    return TDR_OK;
}

double CTdrDevice::Calibrate(CCalibration&, double, int, int, int, double*)
{
    // completed with fitting
    return -1.0;
}

int CTdrDevice::CaptureEOC(int, double*, int&, bool)
{
    // completed with fitting
    return TDR_NOT_RESPONDING;
}

int CTdrDevice::GetEOCOffset(int)
{
    // completed with fitting
    return -1;
}

bool CTdrDevice::LoadFactoryCalibration(CCalibration&)
{
    // completed with calibration storage
    return false;
}

int CTdrDevice::SaveCalibration(CCalibration&, bool)
{
    // completed with calibration storage
    return 0;
}

int CTdrDevice::SaveFactoryCalibration(CCalibration&)
{
    // completed with calibration storage
    return 0;
}

int CTdrDevice::SendUSB(unsigned int word)
{
    return m_pImpl->SendCommandWord(word & 0xFFFF);
}

void CTdrDevice::SetAggressive(int flag)
{
    AggressiveMode = flag;
}

int CTdrDevice::SetOuputFile(const wchar_t* path)
{
    OutputFilePath = path ? path : L"";
    return 0;
}

int CTdrDevice::ReadData(int page, void* buffer)
{
    return m_pImpl->ReadPage(page, buffer);
}

int CTdrDevice::WriteData(int page, void* buffer)
{
    return m_pImpl->WritePage(page, buffer);
}

int CTdrDevice::ReadPortType(int port, unsigned char& value)
{
    BYTE b[6];
    if (port >= 0 && port <= 5 && m_pImpl->ReadPorts(0x93, b))
        value = b[port];
    return 0;
}

int CTdrDevice::ReadPortPolarity(int port, unsigned char& value)
{
    BYTE b[6];
    if (port >= 0 && port <= 5 && m_pImpl->ReadPorts(0x95, b))
        value = b[port];
    return 0;
}

int CTdrDevice::ReadPortState(int port, unsigned char& value)
{
    if (port < 0 || port > 5)
        return 0;
    BYTE dir[6], in[6], latch[6];
    if (m_pImpl->ReadPorts(0x93, dir) && m_pImpl->ReadPorts(0x90, in) && m_pImpl->ReadPorts(0x91, latch))
        value = (unsigned char)((in[port] & dir[port]) | (latch[port] & ~dir[port]));
    return 0;
}

int CTdrDevice::WritePortType(int port, unsigned char value)
{
    m_pImpl->WritePortByte(0x93, 0x94, port, value);
    return 0;
}

int CTdrDevice::WritePortPolarity(int port, unsigned char value)
{
    m_pImpl->WritePortByte(0x95, 0x96, port, value);
    return 0;
}

int CTdrDevice::WritePortState(int port, unsigned char value)
{
    m_pImpl->WritePortByte(0x91, 0x92, port, value);
    return 0;
}

bool CTdrDevice::GetInputState(int input)
{
    if (input != 0 && input != 1)
        return false;
    int status = 0;
    if (m_pImpl->ReadStatusWord(0, status) != 0)
        return false;
    return (status & (input == 0 ? 0x1000 : 0x2000)) != 0;
}

int CTdrDevice::GetRawData(double* out, int first, int count)
{
    if (!out || count <= 0 || first < 0 || first >= TDR_SAMPLES)
        return 0;
    int n = std::min(count, TDR_SAMPLES - first);
    std::memcpy(out, RawSamples + first, sizeof(double) * (size_t)n);
    return 0;
}

int CTdrDevice::GetTemperature(double& value)
{
    BYTE b[6];
    if (m_pImpl->ReadPorts(0x93, b))
        value = (b[4] + 256 * b[5]) / 256.0;
    return 0;
}

int CTdrDevice::GetVersion(wchar_t* text, int size, double& version)
{
    version = 2.0;
    if (text && size > 0) {
        wcsncpy(text, L"Pelta DLL 2.1", (size_t)(size - 1));
        text[size - 1] = L'\0';
    }
    return 0;
}

bool CTdrDevice::MemTest()
{
    // completed with calibration storage
    return true;
}
