#include "tdrdeviceimpl.h"
#include "calibration.h"
#include "tdrapi.h"
#include "tdrrecords.h"
#include "firmwareimage.h"
#include "fpgabitstream.h"
#include "calpages.h"
#include <cmath>
#include <memory>
#include <vector>
#include <algorithm>
#include <cstring>

namespace {
const DWORD kTransferTimeout = CTdrDeviceImpl::TransferTimeoutMs;
}

// Errors with which the driver fails a transfer on a device that has been removed.
bool CTdrDeviceImpl::DeviceGone(DWORD error)
{
    return error == USBIO_ERR_DEVICE_GONE || error == 0xE0007000 || error == ERROR_DEVICE_NOT_CONNECTED ||
           error == ERROR_DEVICE_REMOVED;
}

CTdrDeviceImpl::CTdrDeviceImpl()
    : configured(0), found(0), pipesBound(0), vendorId(0), productId(0), deviceList(nullptr),
      deviceNumber(0), deviceType(-1), lastChannelWord(-1), refCount(1), failedExchanges(0), resyncDue(false)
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
    claimedElsewhere = false;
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
            // One program per instrument: one that another program drives is left as it is
            // (neither configured nor bound) and passed over, as if it were not there.
            if (!claim.Claim(device.GetDevicePathName())) {
                claimedElsewhere = true;
                device.Close();
                continue;
            }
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
    // The instrument may still hold answers and sample blocks of an earlier connection, or have
    // them on their way: how many is not known.
    resyncDue = true;
    owedAnswers = 0;
    owedAnswersKnown = false;
    owedBlocks = UnknownOwed;
    answerMs = 0;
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
    claim.Release();
}

bool CTdrDeviceImpl::OpenByNumber(int number, UsbDeviceDescriptor* descriptor)
{
    if (!descriptor)
        return false;
    HDEVINFO list = CUsbIo::CreateDeviceList(&UsbIoDriverInterfaceGuid);
    if (!list)
        return false;
    CUsbIo io;
    bool ok = io.Open(number, list, &UsbIoDriverInterfaceGuid) == 0 &&
              io.GetDeviceDescriptor(descriptor) == 0;
    io.Close();
    CUsbIo::DestroyDeviceList(list);
    return ok;
}

int CTdrDeviceImpl::ConnectionState() const
{
    if (!found)
        return TDR_NOT_FOUND;
    return configured ? TDR_CONNECTED : TDR_NOT_CONFIGURED;
}

int CTdrDeviceImpl::Initialize()
{
    startFailure = TDR_START_OK;
    resyncGaveUp = false;
    int state = ConnectionState();
    if (state == TDR_NOT_FOUND) {
        startFailure = claimedElsewhere ? TDR_START_IN_USE : TDR_START_NOT_FOUND;
        return state;
    }
    if (state == TDR_NOT_CONFIGURED) {
        // Without running firmware nothing listens for the FPGA, and without its FPGA the
        // instrument cannot measure: either failure leaves it not configured.
        const bool firmware = LoadFirmwareFile();
        Wait(2000);
        const bool fpga = firmware && LoadFpgaFile();
        if (!fpga)
            configured = 0;
        state = ConnectionState();
        if (state == TDR_NOT_FOUND)
            startFailure = TDR_START_NOT_FOUND;
        else if (!firmware)
            startFailure = TDR_START_NO_FIRMWARE;
        else if (!fpga)
            startFailure = TDR_START_NO_FPGA;
        // The firmware's load and the FPGA's are a part of their own: what failed there does
        // not keep the calibrations from being read.
        callFailed = false;
    }
    // An instrument that does not answer is not running its firmware, whatever its
    // descriptor says: it is reported so, and every later exchange fails at once.
    if (state == TDR_CONNECTED && !LoadAllCalibrations()) {
        configured = 0;
        state = ConnectionState();
        startFailure = state == TDR_NOT_FOUND ? TDR_START_NOT_FOUND
                       : resyncGaveUp         ? TDR_START_OUT_OF_STEP
                                              : TDR_START_NO_ANSWER;
    }
    if (state != TDR_CONNECTED && startFailure == TDR_START_OK)
        startFailure = state == TDR_NOT_FOUND ? TDR_START_NOT_FOUND : TDR_START_NO_FIRMWARE;
    return state;
}

bool CTdrDeviceImpl::ServesChannel(int channel) const
{
    switch (deviceType) {
    case 0: return channel == 0 || channel == 6;
    case 1: return channel == 0 || channel == 1 || channel == 6;
    case 2: return channel == 0 || channel == 1 || channel == 2 || channel == 6 || channel == 7;
    default: return false;
    }
}

// ---------------------------------------------------------------------------------------
// Firmware and FPGA

namespace {
const wchar_t* const kFirmwareFiles[3] = {L"TDR_XC.hex", L"TDR_XC6.hex", L"TDR_XC8.hex"};
const wchar_t* const kFpgaFiles[3] = {L"TdrSpartan.hex", L"TdrSpartan6.hex", L"TdrSpartan8.hex"};

// The folder of the program file, with its trailing backslash.
CString ProgramFolder()
{
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        DWORD n = ::GetModuleFileNameW(nullptr, path.data(), (DWORD)path.size());
        if (n == 0)
            return CString();
        if (n < path.size())
            break;
        path.resize(path.size() * 2);
    }
    CString s(path.data());
    int slash = s.ReverseFind(L'\\');
    return slash >= 0 ? s.Left(slash + 1) : CString();
}

// The EZ-USB vendor request that writes the microcontroller's memory at `address`.
DWORD FirmwareRequest(CUsbIo& device, WORD address, const BYTE* data, DWORD length)
{
    UsbControlRequest req = {};
    req.flags = 0x10000;
    req.type = 2;
    req.recipient = 0;
    req.typeReservedBits = 0;
    req.request = 0xA0;
    req.value = address;
    req.index = 0;
    std::vector<BYTE> copy(data, data + length);
    DWORD n = length;
    return device.ControlRequestOut(copy.data(), n, &req);
}

void HoldInReset(CUsbIo& device, bool hold)
{
    const BYTE stage[2] = {(BYTE)(hold ? 1 : 0), 0};
    FirmwareRequest(device, 0xE600, stage, 2);
}
} // namespace

bool CTdrDeviceImpl::LoadFirmwareFile()
{
    if (deviceType < 0 || deviceType > 2)
        return false;
    return DownloadFirmware(ProgramFolder() + kFirmwareFiles[deviceType]);
}

bool CTdrDeviceImpl::LoadFpgaFile()
{
    if (deviceType < 0 || deviceType > 2)
        return false;
    return ConfigureFpga(ProgramFolder() + kFpgaFiles[deviceType]);
}

bool CTdrDeviceImpl::DownloadFirmware(const wchar_t* path)
{
    if (configured)
        return true;
    // The whole file is read and checked before the microcontroller is touched: a missing or
    // damaged file leaves the instrument as it was.
    std::unique_ptr<CFirmwareImage> firmware(new CFirmwareImage);
    if (firmware->Load(path) != CFirmwareImage::Ok)
        return false;
    if (!device.IsOpen())
        return false;

    HoldInReset(device, true);
    for (int k = 0; k < 4; ++k)
        FirmwareRequest(device, (WORD)(k * 0x1000), firmware->Image() + k * 0x1000, 0x1000);
    FirmwareRequest(device, CFirmwareImage::BlockBase, firmware->Block(), CFirmwareImage::BlockSize);
    Wait(100);
    HoldInReset(device, false);
    Wait(1000);

    // The firmware starts and the device comes back with its own identity: the ids it was
    // found with, or, for the bare EZ-USB chip, those of a type-0 instrument.
    const uint16_t vendor = vendorId, product = productId;
    const bool bareChip = vendor == 0x04B4 && product == 0x8613;
    // The instrument stays this program's while it comes back under its new path: the claim
    // on the old one goes only when this returns.
    const CInstrumentClaim kept = std::move(claim);
    for (int attempt = 0; attempt < 300; ++attempt) {
        Close();
        Wait(100);
        if (OpenByVidPid(vendor, product))
            break;
        if (bareChip && OpenByVidPid(0x6A4B, 0x5A00))
            break;
        vendorId = vendor;
        productId = product;
    }
    if (!found)
        return false;
    // Fresh from its start, the firmware has answered nothing: nothing is on its way.
    if (BindPipes()) {
        resyncDue = false;
        owedAnswersKnown = true;
        owedBlocks = 0;
    }
    return true;
}

bool CTdrDeviceImpl::ConfigureFpga(const wchar_t* path)
{
    CFpgaBitstream bitstream;
    if (bitstream.Load(path) != CFpgaBitstream::Ok)
        return false;
    BindPipes();
    const std::vector<BYTE>& bytes = bitstream.Bytes();
    BYTE header[68] = {};
    header[0] = 0x53;
    header[1] = 0;
    const uint32_t n = (uint32_t)bytes.size();
    for (int i = 0; i < 4; ++i)
        header[2 + i] = (BYTE)(n >> (8 * i));
    if (!WriteCommand(header, sizeof header))
        return false;
    const size_t chunk = CFpgaBitstream::CharsPerWrite / 2;
    for (size_t offset = 0; offset < bytes.size(); offset += chunk) {
        size_t length = std::min(chunk, bytes.size() - offset);
        if (!WriteBulkData(bytes.data() + offset, (DWORD)length))
            return false;
    }
    BYTE answer[68];
    ReadResponse(answer, sizeof answer);
    return true;
}

unsigned CTdrDeviceImpl::ParseHexDigits(const char* text, int n)
{
    return text ? ParseHexDigitText(text, n) : 0;
}

// ---------------------------------------------------------------------------------------
// Timed transfers

bool CTdrDeviceImpl::TransferDone(DWORD error, DWORD moved, DWORD wanted)
{
    // Nothing is searched again later: an instrument that went away stays away for this run.
    if (DeviceGone(error))
        Close();
    const bool done = error == 0 && moved == wanted;
    if (!done) {
        resyncDue = true;
        callFailed = callDepth > 0;
    }
    return done;
}

bool CTdrDeviceImpl::Transfer(CUsbIoPipe& pipe, bool read, void* data, DWORD length)
{
    if (!BindPipes())
        return false;
    DWORD n = length;
    const DWORD err = read ? pipe.TimedRead(data, n, kTransferTimeout) : pipe.TimedWrite(data, n, kTransferTimeout);
    return TransferDone(err, n, length);
}

bool CTdrDeviceImpl::WriteCommand(const void* data, DWORD length)
{
    if (callDepth > 0 && callFailed)
        return false;
    if (!BindPipes() || (resyncDue && !Resynchronise())) {
        callFailed = callDepth > 0;
        return false;
    }
    // Whatever the driver reports of the write, the instrument may have taken the request.
    ++owedAnswers;
    if (length > 0 && static_cast<const BYTE*>(data)[0] == 0xA5)
        owedBlocks = std::min(owedBlocks + 1, (int)UnknownOwed);
    const bool ok = Transfer(commandPipe, false, const_cast<void*>(data), length);
    lastWriteAt = UsbDriver().GetTickCount();
    return ok;
}

bool CTdrDeviceImpl::ReadResponse(void* data, DWORD length)
{
    if (!Transfer(responsePipe, true, data, length))
        return false;
    owedAnswers = std::max(0, owedAnswers - 1);
    const ULONGLONG took = UsbDriver().GetTickCount() - lastWriteAt;
    answerMs = std::max(answerMs, (DWORD)std::min<ULONGLONG>(took, TransferTimeoutMs));
    return true;
}

bool CTdrDeviceImpl::ReadSampleData(void* data, DWORD length)
{
    if (!Transfer(samplePipe, true, data, length))
        return false;
    owedBlocks = std::max(0, owedBlocks - 1);
    return true;
}

bool CTdrDeviceImpl::WriteBulkData(const void* data, DWORD length)
{
    return Transfer(bulkPipe, false, const_cast<void*>(data), length);
}

bool CTdrDeviceImpl::ReadAnswer(BYTE packet[68])
{
    std::memset(packet, 0, 68);
    return ReadResponse(packet, 68);
}

// ---------------------------------------------------------------------------------------
// Command protocol

// Without running firmware nothing on the instrument answers: an instrument that is not
// configured fails every exchange at once instead of after the transfer time-out.
int CTdrDeviceImpl::Transact(BYTE command, BYTE* payload, int length)
{
    if (!found || !configured) {
        ++failedExchanges;
        return 1;
    }
    length = std::max(0, std::min(length, 66));
    ForgetProbes(command, payload && length ? payload[0] : -1);
    BYTE packet[68] = {};
    packet[0] = command;
    if (payload && length)
        std::memcpy(packet + 2, payload, (size_t)length);
    bool ok = WriteCommand(packet, 68);
    Wait(30);
    if (!ok || !ReadAnswer(packet)) {
        ++failedExchanges;
        return 1;
    }
    if (payload && length)
        std::memcpy(payload, packet + 2, (size_t)length);
    return 0;
}

// The 0x58 and 0xC9 exchanges: the packet out, its answer back, then the pause. The answer
// word, or -1.
int CTdrDeviceImpl::ExchangeWord(BYTE packet[68])
{
    if (!found || !configured) {
        ++failedExchanges;
        return -1;
    }
    bool ok = WriteCommand(packet, 68) && ReadAnswer(packet);
    Wait(30);
    if (!ok) {
        ++failedExchanges;
        return -1;
    }
    return (int)(packet[2] | (packet[3] << 8));
}

int CTdrDeviceImpl::SendCommandWord(unsigned word)
{
    BYTE packet[68] = {};
    packet[0] = 0x58;
    packet[2] = (BYTE)(word & 0xFF);
    packet[3] = (BYTE)((word >> 8) & 0xFF);
    return ExchangeWord(packet);
}

int CTdrDeviceImpl::SetTiming(int a, int b)
{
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
    return ExchangeWord(packet);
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
//
// A block carries nothing that tells whose it is; what the program can know is how many blocks
// requests may still owe (owedBlocks: every sample request written, whatever the driver said of
// the write, owes one until a block is read) and their order: the sample pipe delivers blocks in
// the order the instrument made them, and one that does not come holds back every block made
// after it. While nothing is owed, the eight blocks read are this read's own. While something
// may be (after a failed or short transfer, and at a connection's first acquisition), the read
// first takes what waits on the pipe (earlier requests' blocks, every one), then looks again
// after each of its own blocks: its own block is put out by the time its request is answered,
// so an earlier request's block read in its place leaves one of this read's own waiting, which
// the look finds. The record is the last eight blocks read. Taking an earlier block for one of
// this read's own would need each of the eight looks to lose its block to lateness in turn.
// More blocks than can be owed end the read with its code: whose they are cannot be told.
bool CTdrDeviceImpl::ReadSamples(double* destination)
{
    const DWORD blockBytes = 2048;
    const bool doubt = owedBlocks > 0;
    std::vector<BYTE> blocks;
    std::vector<BYTE> block(blockBytes);
    bool failed = false;
    if (doubt) {
        for (int k = 0; k < UnknownOwed && LookForBlock(block.data(), failed); ++k)
            ++staleAnswers;
        if (failed)
            return false;
    }
    const int owedBefore = owedBlocks;
    BYTE packet[68];
    int extra = 0;
    for (int b = 0; b < 8; ++b) {
        std::memset(packet, 0, sizeof(packet));
        packet[0] = 0xA5;
        packet[2] = 4;
        if (!WriteCommand(packet, 68))
            return false;
        if (!ReadAnswer(packet))
            return false;
        if (!ReadSampleData(block.data(), blockBytes))
            return false;
        blocks.insert(blocks.end(), block.begin(), block.end());
        while (doubt && LookForBlock(block.data(), failed)) {
            if (++extra > owedBefore) {
                // More blocks than requests can owe: whose they are cannot be told.
                TransferDone(USBIO_ERR_FAILED, 0, blockBytes);
                return false;
            }
            blocks.insert(blocks.end(), block.begin(), block.end());
        }
        if (failed)
            return false;
    }
    if (doubt) {
        staleAnswers += extra;
        owedBlocks = 0;
    }
    const BYTE* record = &blocks[blocks.size() - 8 * blockBytes];
    for (int k = 0; k < 8 * 1024; ++k)
        destination[k] = (double)(int16_t)(record[2 * k] | (record[2 * k + 1] << 8));
    return true;
}

bool CTdrDeviceImpl::LookForBlock(BYTE* block, bool& failed)
{
    failed = false;
    if (!pipesBound)
        return false;
    DWORD n = 2048;
    const DWORD err = samplePipe.TimedRead(block, n, QuickLookMs);
    if (err == USBIO_ERR_TIMEOUT && n == 0)
        return false;
    if (err != 0 || n != 2048) {
        // A piece of a block, or a pipe that cannot be read: nothing can be told any more.
        failed = true;
        TransferDone(err ? err : USBIO_ERR_FAILED, n, 2048);
        return false;
    }
    owedBlocks = std::max(0, owedBlocks - 1);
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

namespace {
// A (level, Z0) table of 16 floats from 64 bytes (two type-0 pages or one type-1/2 page);
// false when a value is not a number.
bool GetTable(const BYTE* bytes, double table[16])
{
    double t[16];
    for (int k = 0; k < 16; ++k)
        t[k] = CalPages::GetFloat(bytes + 4 * k);
    if (!CalPages::AllFinite(t, 16))
        return false;
    std::copy(t, t + 16, table);
    return true;
}

void PutTable(BYTE* bytes, const double table[16])
{
    for (int k = 0; k < 16; ++k)
        CalPages::PutFloat(bytes + 4 * k, table[k]);
}

// An incident level and Z0 as stored: usable only as positive numbers.
bool UsableLevelAndZ0(double level, double z0)
{
    return std::isfinite(level) && std::isfinite(z0) && level > 0.0 && z0 > 0.0;
}
} // namespace

bool CTdrDeviceImpl::LoadAllCalibrations()
{
    const int failedBefore = failedExchanges;
    auto answering = [&] { return failedExchanges == failedBefore; };
    if (deviceType == 1 || deviceType == 2) {
        for (int c = 0; c < TDR_CHANNELS; ++c) {
            if (!ServesChannel(c))
                continue;
            LoadChannelCalibration(c, false);
            if (!answering())
                return false;
            LoadEocReference(c);
            if (!answering())
                return false;
        }
        return true;
    }
    if (deviceType != 0)
        return true;

    CString text;
    if (ReadText(CalPages::UserByPage, text))
        CalibratedBy = text;
    if (answering() && ReadText(CalPages::UserDatePage, text))
        CalibrationDate = text;
    BYTE header[32] = {};
    if (!answering() || ReadPage(CalPages::UserHeaderPage, header) != 0)
        return false;
    // The two sets share the header page and its magic, and are judged each on its own: a
    // set that cannot be used takes the defaults without costing the other its values.
    const bool magic = CalPages::GetInt32(header) == CalPages::HeaderMagic;
    const struct { int channel, levelOffset, tablePage; } sets[2] = {
        {0, 4, CalPages::UserTable0Page}, {6, 12, CalPages::UserTable6Page}};
    for (const auto& set : sets) {
        BYTE tableBytes[64] = {};
        double table[16];
        const double level = CalPages::GetFloat(header + set.levelOffset);
        const double z0 = CalPages::GetFloat(header + set.levelOffset + 4);
        bool ok = magic && UsableLevelAndZ0(level, z0) && ReadPage(set.tablePage, tableBytes) == 0 &&
                  ReadPage(set.tablePage + 1, tableBytes + 32) == 0 && GetTable(tableBytes, table);
        if (!answering())
            return false;
        CChannel& ch = TdrChannels[set.channel];
        if (ok) {
            ch.incidentLevel = level;
            ch.Z0 = z0;
            std::copy(table, table + 16, ch.table);
        } else {
            ch.incidentLevel = 25000.0;
            ch.Z0 = 50.0;
            std::fill(ch.table, ch.table + 16, 0.0);
        }
    }
    LoadEocReference(0);
    if (!answering())
        return false;
    LoadEocReference(6);
    return answering();
}

// Takes one set of a type-1/2 header into the channel record. Nothing is taken from a set
// whose values are not usable; a count or index out of range keeps the record's own.
bool CTdrDeviceImpl::LoadChannelCalibration(int channel, bool factory)
{
    if ((deviceType != 1 && deviceType != 2) || !TdrValidChannel(channel))
        return false;
    BYTE header[64] = {};
    BYTE tableBytes[64] = {};
    double table[16];
    if (ReadPage(CalPages::HeaderPage(channel), header) != 0 ||
        CalPages::GetInt32(header) != CalPages::HeaderMagic ||
        ReadPage(CalPages::TablePage(channel, factory), tableBytes) != 0 ||
        !GetTable(tableBytes, table))
        return false;
    const BYTE* set = header + (factory ? 20 : 4);
    const double z0 = CalPages::GetFloat(set), level = CalPages::GetFloat(set + 4);
    if (!UsableLevelAndZ0(level, z0))
        return false;
    CChannel& ch = TdrChannels[channel];
    ch.Z0 = z0;
    ch.incidentLevel = level;
    int count, index;
    // The count never claims more samples than the channel holds (outside callers read it).
    if (CalPages::ReadStoredInt(CalPages::GetFloat(set + 8), 0, CalPages::ReferenceCount, count)) {
        ch.eocCount = count;
        ch.eocCount = ch.UsableReferenceCount();
    }
    if (CalPages::ReadStoredInt(CalPages::GetFloat(set + 12), 0, TDR_SAMPLES - 1, index))
        ch.eocIndex = index;
    std::copy(table, table + 16, ch.table);
    return true;
}

int CTdrDeviceImpl::FirstReferencePage(int channel) const
{
    if (!TdrValidChannel(channel))
        return -1;
    if (deviceType == 1 || deviceType == 2)
        return CalPages::FirstReferencePage(channel);
    if (deviceType == 0 && channel == 0)
        return CalPages::Reference0Page;
    if (deviceType == 0 && channel == 6)
        return CalPages::Reference6Page;
    return -1;
}

// The reference is taken only whole and sound: its count between 50 and 300, its index far
// enough into the record for the reference to be laid before it, every sample a number.
bool CTdrDeviceImpl::LoadEocReference(int channel)
{
    const int first = FirstReferencePage(channel);
    if (first < 0)
        return false;
    const int ps = PageSize();
    std::vector<BYTE> page((size_t)ps, 0);
    if (ReadPage(first, page.data()) != 0 || CalPages::GetInt32(page.data()) != CalPages::ReferenceMagic)
        return false;
    int count, index;
    if (!CalPages::ReadStoredInt(CalPages::GetFloat(&page[4]), CalPages::MinReferenceCount,
                                 CalPages::ReferenceCount, count) ||
        !CalPages::ReadStoredInt(CalPages::GetFloat(&page[8]), count + 50, TDR_SAMPLES - 1, index))
        return false;
    std::vector<double> samples((size_t)count);
    int k = 0;
    for (int i = 0; i < CalPages::FirstPageSamples(ps) && k < count; ++i)
        samples[(size_t)k++] = CalPages::GetFloat(&page[(size_t)(12 + 4 * i)]);
    for (int p = first + 1; k < count; ++p) {
        if (p > 255 || ReadPage(p, page.data()) != 0)
            return false;
        for (int i = 0; i < CalPages::PageSamples(ps) && k < count; ++i)
            samples[(size_t)k++] = CalPages::GetFloat(&page[(size_t)(4 * i)]);
    }
    if (!CalPages::AllFinite(samples.data(), count))
        return false;
    CChannel& ch = TdrChannels[channel];
    ch.SetEocReference(samples.data(), count);
    ch.eocIndex = index;
    return true;
}

// Read-modify-write of the header: the other set and the unused bytes keep what the page
// held, so a header that cannot be read is not written either.
bool CTdrDeviceImpl::SaveChannelCalibration(int channel, bool factory)
{
    if ((deviceType != 1 && deviceType != 2) || !TdrValidChannel(channel))
        return false;
    const CChannel& ch = TdrChannels[channel];
    BYTE header[64] = {};
    if (ReadPage(CalPages::HeaderPage(channel), header) != 0)
        return false;
    CalPages::PutInt32(header, CalPages::HeaderMagic);
    BYTE* set = header + (factory ? 20 : 4);
    CalPages::PutFloat(set, ch.Z0);
    CalPages::PutFloat(set + 4, ch.incidentLevel);
    CalPages::PutFloat(set + 8, ch.eocCount);
    CalPages::PutFloat(set + 12, ch.eocIndex);
    BYTE table[64];
    PutTable(table, ch.table);
    bool ok = WritePage(CalPages::HeaderPage(channel), header) == 0;
    ok = WritePage(CalPages::TablePage(channel, factory), table) == 0 && ok;
    return ok;
}

// The count stored is that of the samples written, so a record whose count and array
// disagree is stored consistently.
bool CTdrDeviceImpl::SaveEocReference(int channel)
{
    const int first = FirstReferencePage(channel);
    if (first < 0)
        return false;
    const CChannel& ch = TdrChannels[channel];
    const int count = ch.UsableReferenceCount();
    const int ps = PageSize();
    std::vector<BYTE> page((size_t)ps, 0);
    CalPages::PutInt32(page.data(), CalPages::ReferenceMagic);
    CalPages::PutFloat(&page[4], count);
    CalPages::PutFloat(&page[8], ch.eocIndex);
    int p = first, offset = 12;
    for (int k = 0; k < count; ++k) {
        CalPages::PutFloat(&page[(size_t)offset], ch.eocRef[k]);
        offset += 4;
        if (offset == ps) {
            if (p > 255 || WritePage(p, page.data()) != 0)
                return false;
            ReadPage(p, page.data());
            std::fill(page.begin(), page.end(), 0);
            ++p;
            offset = 0;
        }
    }
    if (offset > 0 && (p > 255 || WritePage(p, page.data()) != 0))
        return false;
    return true;
}

bool CTdrDeviceImpl::ReadText(int firstPage, CString& text)
{
    BYTE pages[64] = {};
    if (ReadPage(firstPage, pages) != 0 || ReadPage(firstPage + 1, pages + 32) != 0)
        return false;
    text = CalPages::DecodeText(pages);
    return true;
}

bool CTdrDeviceImpl::WriteText(int firstPage, const CString& text)
{
    BYTE pages[64];
    CalPages::EncodeText(text, pages);
    bool ok = WritePage(firstPage, pages) == 0;
    ok = WritePage(firstPage + 1, pages + 32) == 0 && ok;
    return ok;
}
