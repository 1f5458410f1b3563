#include "tdrdeviceimpl.h"
#include "calibration.h"
#include "tdrapi.h"
#include "tdrrecords.h"
#include <algorithm>
#include <cstring>

namespace {
const DWORD kTransferTimeout = 3000;
}

CTdrDeviceImpl::CTdrDeviceImpl()
    : configured(0), found(0), pipesBound(0), vendorId(0), productId(0), deviceList(nullptr),
      deviceNumber(0), deviceType(-1), lastChannelWord(-1), refCount(1)
{
}

CTdrDeviceImpl::~CTdrDeviceImpl()
{
    Close();
}

void CTdrDeviceImpl::Wait(DWORD milliseconds)
{
    UsbDriver().Sleep(milliseconds);
}

// ---------------------------------------------------------------------------------------
// Discovery and connection

// First match wins; the unprogrammed FX2 is a type-0 instrument without firmware.
void CTdrDeviceImpl::Probe()
{
    if (OpenByVidPid(0x6A4B, 0x5A00)) {
        deviceType = 0;
    } else if (OpenByVidPid(0x6A4B, 0x5A06)) {
        deviceType = 1;
    } else if (OpenByVidPid(0x6A4B, 0x5A04)) {
        deviceType = 2;
    } else if (OpenByVidPid(0x04B4, 0x8613)) {
        deviceType = 0;
        configured = 0;
    }
}

bool CTdrDeviceImpl::OpenByVidPid(uint16_t vendor, uint16_t product)
{
    vendorId = vendor;
    productId = product;
    return FindDevice();
}

bool CTdrDeviceImpl::FindDevice()
{
    deviceNumber = 0;
    found = 0;
    configured = 0;
    if (deviceList)
        CUsbIo::DestroyDeviceList(deviceList);
    deviceList = CUsbIo::CreateDeviceList(&UsbIoDriverInterfaceGuid);

    bool unprogrammed = false;
    for (int n = 0; n < 127; ++n) {
        if (device.Open(n, deviceList, &UsbIoDriverInterfaceGuid) != 0)
            break;
        UsbDeviceDescriptor d = {};
        if (device.GetDeviceDescriptor(&d) == 0 && d.idVendor == vendorId && d.idProduct == productId) {
            found = 1;
            deviceNumber = n;
            configured = d.bcdDevice != 0 ? 1 : 0;
            unprogrammed = d.bcdDevice == 0;
            break;
        }
        device.Close();
    }
    if (found) {
        UsbConfigurationRequest req = {};
        req.configurationIndex = 0;
        req.interfaceCount = 1;
        req.interfaces[0].interfaceNumber = 0;
        req.interfaces[0].alternateSetting = unprogrammed ? 1 : 0;
        req.interfaces[0].maximumTransferSize = 64000;
        if (unprogrammed)
            configured = 0;
        device.SetConfiguration(&req);
    }
    return found != 0;
}

bool CTdrDeviceImpl::BindPipes()
{
    if (pipesBound)
        return true;
    if (!found)
        return false;
    const GUID* g = &UsbIoDriverInterfaceGuid;
    CUsbIoPipe* order[4] = {&responsePipe, &commandPipe, &samplePipe, &bulkPipe};
    const uint8_t endpoints[4] = {0x86, 0x02, 0x88, 0x04};
    bool ok = true;
    for (int i = 0; i < 4 && ok; ++i)
        ok = order[i]->BindPipe(deviceNumber, endpoints[i], deviceList, g) == 0;
    for (int i = 0; i < 4 && ok; ++i)
        ok = order[i]->ResetPipe() == 0;
    if (!ok) {
        // A handle stays bound to its endpoint until closed: start the next attempt afresh.
        for (CUsbIoPipe* p : order)
            p->Close();
        pipesBound = 0;
        return false;
    }
    pipesBound = 1;
    return true;
}

void CTdrDeviceImpl::Close()
{
    responsePipe.Close();
    commandPipe.Close();
    samplePipe.Close();
    bulkPipe.Close();
    device.Close();
    if (deviceList) {
        CUsbIo::DestroyDeviceList(deviceList);
        deviceList = nullptr;
    }
    configured = 0;
    found = 0;
    pipesBound = 0;
}

bool CTdrDeviceImpl::OpenByNumber(int, UsbDeviceDescriptor*)
{
    // completed with discovery
    return false;
}

int CTdrDeviceImpl::ConnectionState() const
{
    if (!found)
        return TDR_NOT_FOUND;
    return configured ? TDR_CONNECTED : TDR_NOT_CONFIGURED;
}

int CTdrDeviceImpl::Initialize()
{
    int state = ConnectionState();
    if (state == TDR_NOT_FOUND)
        return state;
    if (state == TDR_NOT_CONFIGURED) {
        LoadFirmwareFile();
        Wait(2000);
        LoadFpgaFile();
        state = ConnectionState();
    }
    if (state == TDR_CONNECTED)
        LoadAllCalibrations();
    return state;
}

// ---------------------------------------------------------------------------------------
// Firmware and FPGA

bool CTdrDeviceImpl::LoadFirmwareFile()
{
    // completed with discovery
    return false;
}

bool CTdrDeviceImpl::LoadFpgaFile()
{
    // completed with discovery
    return false;
}

bool CTdrDeviceImpl::DownloadFirmware(const wchar_t*)
{
    // completed with discovery
    return false;
}

bool CTdrDeviceImpl::ConfigureFpga(const wchar_t*)
{
    // completed with discovery
    return false;
}

unsigned CTdrDeviceImpl::ParseHexDigits(const char*, int)
{
    // completed with discovery
    return 0;
}

// ---------------------------------------------------------------------------------------
// Timed transfers

bool CTdrDeviceImpl::WriteCommand(const void* data, DWORD length)
{
    if (!BindPipes())
        return false;
    DWORD n = length;
    return commandPipe.TimedWrite(data, n, kTransferTimeout) == 0 && n == length;
}

bool CTdrDeviceImpl::ReadResponse(void* data, DWORD length)
{
    if (!BindPipes())
        return false;
    DWORD n = length;
    return responsePipe.TimedRead(data, n, kTransferTimeout) == 0 && n == length;
}

bool CTdrDeviceImpl::ReadSampleData(void* data, DWORD length)
{
    if (!BindPipes())
        return false;
    DWORD n = length;
    return samplePipe.TimedRead(data, n, kTransferTimeout) == 0 && n == length;
}

bool CTdrDeviceImpl::WriteBulkData(const void* data, DWORD length)
{
    if (!BindPipes())
        return false;
    DWORD n = length;
    return bulkPipe.TimedWrite(data, n, kTransferTimeout) == 0 && n == length;
}

// ---------------------------------------------------------------------------------------
// Command protocol

int CTdrDeviceImpl::Transact(BYTE command, BYTE* payload, int length)
{
    if (!found)
        return 1;
    length = std::max(0, std::min(length, 66));
    BYTE packet[68] = {};
    packet[0] = command;
    if (payload && length)
        std::memcpy(packet + 2, payload, (size_t)length);
    bool ok = WriteCommand(packet, 68);
    Wait(30);
    if (!ok)
        return 1;
    std::memset(packet, 0, sizeof(packet));
    if (!ReadResponse(packet, 68))
        return 1;
    if (payload && length)
        std::memcpy(payload, packet + 2, (size_t)length);
    return 0;
}

int CTdrDeviceImpl::SendCommandWord(unsigned word)
{
    if (!found)
        return -1;
    BYTE packet[68] = {};
    packet[0] = 0x58;
    packet[2] = (BYTE)(word & 0xFF);
    packet[3] = (BYTE)((word >> 8) & 0xFF);
    bool ok = WriteCommand(packet, 68);
    if (ok) {
        std::memset(packet, 0, sizeof(packet));
        ok = ReadResponse(packet, 68);
    }
    Wait(30);
    return ok ? (int)(packet[2] | (packet[3] << 8)) : -1;
}

int CTdrDeviceImpl::SetTiming(int a, int b)
{
    if (!found)
        return -1;
    BYTE packet[68] = {};
    packet[0] = 0xC9;
    packet[2] = (BYTE)(a & 0xFF);
    packet[3] = (BYTE)((a >> 8) & 0xFF);
    packet[4] = (BYTE)(b & 0xFF);
    packet[5] = (BYTE)((b >> 8) & 0xFF);
    packet[6] = 0;
    packet[7] = 8;
    packet[8] = 0;
    packet[9] = 8;
    bool ok = WriteCommand(packet, 68);
    if (ok) {
        std::memset(packet, 0, sizeof(packet));
        ok = ReadResponse(packet, 68);
    }
    Wait(30);
    return ok ? (int)(packet[2] | (packet[3] << 8)) : -1;
}

int CTdrDeviceImpl::ReadStatusWord(unsigned word, int& out)
{
    BYTE payload[2] = {(BYTE)(word & 0xFF), (BYTE)((word >> 8) & 0xFF)};
    int r = Transact(0x58, payload, 2);
    if (r == 0) {
        out = payload[0] | (payload[1] << 8);
        Wait(30);
    }
    return r;
}

int CTdrDeviceImpl::ReadPage(int page, void* buffer)
{
    if (page < 0 || page > 255 || !buffer)
        return 1;
    const int ps = PageSize();
    BYTE payload[66] = {};
    payload[0] = (BYTE)page;
    int r = Transact(0xC3, payload, ps + 1);
    if (r == 0)
        std::memcpy(buffer, payload + 1, (size_t)ps);
    return r;
}

int CTdrDeviceImpl::WritePage(int page, const void* buffer)
{
    if (page < 0 || page > 255 || !buffer)
        return 1;
    int status = 0;
    ReadStatusWord(0, status);
    const int ps = PageSize();
    BYTE payload[66] = {};
    payload[0] = (BYTE)page;
    std::memcpy(payload + 1, buffer, (size_t)ps);
    return Transact(0xC6, payload, ps + 1);
}

// Eight blocks of 1024 samples. Any block that does not arrive whole fails the whole read:
// a record with a gap would put later samples at the wrong positions.
bool CTdrDeviceImpl::ReadSamples(double* destination)
{
    BYTE packet[68];
    BYTE block[2048];
    for (int b = 0; b < 8; ++b) {
        std::memset(packet, 0, sizeof(packet));
        packet[0] = 0xA5;
        packet[2] = 4;
        if (!WriteCommand(packet, 68))
            return false;
        if (!ReadResponse(packet, 68))
            return false;
        if (!ReadSampleData(block, sizeof(block)))
            return false;
        double* d = destination + b * 1024;
        for (int k = 0; k < 1024; ++k)
            d[k] = (double)(int16_t)(block[2 * k] | (block[2 * k + 1] << 8));
    }
    return true;
}

int CTdrDeviceImpl::Acquire(int channel, double* second)
{
    if (!configured)
        return TDR_NOT_RESPONDING;
    std::fill(RawSamples, RawSamples + TDR_RECORD_SIZE, 0.0);
    std::fill(DerivativeTrace, DerivativeTrace + TDR_RECORD_SIZE, 0.0);
    std::fill(LevelTrace, LevelTrace + TDR_RECORD_SIZE, 0.0);
    std::fill(ImpedanceTrace, ImpedanceTrace + TDR_RECORD_SIZE, 0.0);

    if (SendCommandWord(0) == -1)
        return TDR_NOT_RESPONDING;

    // Every word of the sequence must be answered: a lost select or fire word would leave
    // an old or wrong record to be read as the new one.
    bool ok = true;
    auto send = [&](unsigned word) {
        if (ok && SendCommandWord(word) == -1)
            ok = false;
    };
    // The channel word is remembered only once the instrument has taken it.
    auto selectChannel = [&](int word, DWORD pause) {
        if (ok && word != lastChannelWord) {
            send((unsigned)word);
            if (ok) {
                lastChannelWord = word;
                if (pause)
                    Wait(pause);
            }
        }
    };
    auto read = [&](double* dest) {
        if (ok && !ReadSamples(dest))
            ok = false;
    };
    auto negate = [](double* r) {
        for (int i = 0; i < TDR_SAMPLES; ++i)
            r[i] = -r[i];
    };

    switch (deviceType) {
    case 0:
        send(0);
        send(0x0023);
        if (!ok)
            return TDR_NOT_RESPONDING;
        if (channel != 0 && channel != 6)
            return TDR_CHANNEL_NOT_SERVED;
        send(channel == 0 ? 0x8241 : 0x8245);
        if (ok)
            Wait(100);
        send(channel == 0 ? 0x0082 : 0x0086);
        read(RawSamples);
        break;
    case 1: {
        int word = channel == 0 ? 0x0204 : channel == 1 ? 0x0104 : channel == 6 ? 0x0304 : -1;
        if (word < 0)
            return TDR_CHANNEL_NOT_SERVED;
        send(0x9043);
        selectChannel(word, 0);
        send(0x0082);
        read(RawSamples);
        break;
    }
    case 2:
        if (channel == 0 || channel == 1 || channel == 2) {
            send(0x7041);
            selectChannel(channel == 0 ? 0x1004 : channel == 1 ? 0x2104 : 0x4204, 150);
            if (ok)
                Wait(50);
            send(0x0082);
            if (ok)
                Wait(150);
            read(RawSamples);
            if (!ok)
                break;
            if (channel != 2)
                negate(RawSamples);
            FindStepEdge(RawSamples, 0, false);
        } else if (channel == 6) {
            if (SetTiming(2016, 2104) == -1)
                ok = false;
            send(0x7041);
            selectChannel(0x6104, 150);
            if (ok)
                Wait(50);
            send(0x0082);
            if (ok)
                Wait(150);
            read(RawSamples);
            if (!ok)
                break;
            negate(RawSamples);
            FindStepEdge(RawSamples, 0, false);
            send(0x6286);
            if (ok)
                Wait(150);
            read(RawCopy);
            if (!ok)
                break;
            FindStepEdge(RawCopy, 0, true);
            for (int i = 0; i < TDR_SAMPLES; ++i)
                RawSamples[i] = (RawSamples[i] + RawCopy[i]) / 2;
            send(0x6104);
            if (ok && SetTiming(2048, 2048) == -1)
                ok = false;
        } else if (channel == 7) {
            send(0x7641);
            selectChannel(0x6604, 150);
            if (ok)
                Wait(50);
            send(0x0082);
            if (ok)
                Wait(150);
            read(RawSamples);
            if (!ok)
                break;
            int s = FindStepEdge(RawSamples, 0, false);
            if (second) {
                send(0x6586);
                if (ok)
                    Wait(150);
                read(second);
                if (!ok)
                    break;
                negate(second);
                FindStepEdge(second, s, true);
            }
            send(0x6604);
        } else {
            return TDR_CHANNEL_NOT_SERVED;
        }
        break;
    default:
        return TDR_NOT_RESPONDING;
    }
    if (!ok)
        return TDR_NOT_RESPONDING;
    Wait(150);
    return TDR_OK;
}

bool CTdrDeviceImpl::ReadPorts(BYTE command, BYTE bytes[6])
{
    BYTE payload[6] = {};
    if (Transact(command, payload, 6) != 0)
        return false;
    std::memcpy(bytes, payload, 6);
    return true;
}

// Read-modify-write of one of six port bytes. Without the read there is nothing sound to
// write back, so a failed read leaves the instrument alone.
void CTdrDeviceImpl::WritePortByte(BYTE readCommand, BYTE writeCommand, int port, BYTE value)
{
    if (port < 0 || port > 5)
        return;
    BYTE bytes[6];
    if (!ReadPorts(readCommand, bytes))
        return;
    bytes[port] = value;
    Transact(writeCommand, bytes, 6);
}

// ---------------------------------------------------------------------------------------
// Calibration storage in instrument memory

void CTdrDeviceImpl::LoadAllCalibrations()
{
    // completed with calibration storage
}

bool CTdrDeviceImpl::LoadChannelCalibration(int, bool)
{
    // completed with calibration storage
    return false;
}

bool CTdrDeviceImpl::LoadEocReference(int)
{
    // completed with calibration storage
    return false;
}

void CTdrDeviceImpl::SaveChannelCalibration(int, bool)
{
    // completed with calibration storage
}

void CTdrDeviceImpl::SaveEocReference(int)
{
    // completed with calibration storage
}
