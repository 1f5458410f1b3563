#include "tdrdevice.h"
#include "calpointlist.h"
#include "tdrdeviceimpl.h"
#include "tdrrecords.h"
#include "calpages.h"
#include <climits>
#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <vector>

CTdrDevice::CTdrDevice() : m_pImpl(new CTdrDeviceImpl)
{
    m_pImpl->Probe();
}

CTdrDevice::CTdrDevice(Unprobed) : m_pImpl(new CTdrDeviceImpl) {}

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

int CTdrDevice::Initialize()
{
    CTdrCallScope call(*m_pImpl);
    return m_pImpl->Initialize();
}

int CTdrDevice::GetStartFailure() { return m_pImpl->startFailure; }

int CTdrDevice::GetConnectionState() { return m_pImpl->ConnectionState(); }

int CTdrDevice::GetDeviceType() { return m_pImpl->deviceType; }

int CTdrDevice::PerformTest(int channel, int start, int count, double* out, const CCalibration* cal)
{
    CTdrCallScope call(*m_pImpl);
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

namespace {
// Thresholds of the end-of-cable search, for a record whose open end reads 25000: both lie on
// the rise of an open cable end. Type 2 brings the cable to 12500, so there an open end reads
// 25000 and the thresholds are these numbers themselves (a record that settles on the cable's
// level has no end of cable). Types 0/1 take their gain from their first plateau: without the
// launch in the record that is the open end, which then reads 25000; with it the cable reads
// 25000 and the open end twice that. There they are taken as the same parts of the open-end
// level, the level the record settles on at its end.
const double kCaptureThreshold = 18000.0;
const double kOffsetThreshold = 15000.0;
const double kThresholdOpenLevel = 25000.0;
// Samples between the stored end-of-cable index and the edge found.
const int kEdgeToIndex = 15;

// Judging an edge from its record. The cable's own level is read on the cable after the launch
// the record shows, wherever that lies: from 200 to 300 samples after the launch is half way up
// (every edge has risen within 200 samples). The level before the edge over the 50 samples
// that end 10 before its foot (the derivative's span is 8); the level after it over 50 samples
// from 250 after its foot, when an edge has risen (the captured and the built-in references
// rise within 222 samples).
const int kCableFirst = 200, kCableLast = 300;
const int kBeforeFirst = -60, kBeforeLast = -10;
const int kAfterFirst = 250, kAfterLast = 300;
// An open cable end reads the cable's level up to its edge and twice it after. A line of
// impedance Z hung on the cable end reads 2Z/(Z+50) of the cable's level (single-ended), so
// 5 % holds a line more than about 5 Ohm off the cable's impedance; the loss of a probe cable
// changes its level by less than that (an open end on a lossy cable reads a few per cent low).
const double kLevelTolerance = 0.05;

double MeanOf(const double* r, int first, int last)
{
    double s = 0.0;
    for (int i = first; i < last; ++i)
        s += r[i];
    return s / (last - first);
}

// The end-of-cable edge in the records an end-of-cable run left: the first sample reaching
// the threshold (on types 0/1 as a part of the open-end level, above), walked back down the
// derivative's rising flank to its foot. -1 when no sample reaches it.
int FindEocEdge(double threshold, int deviceType)
{
    if (deviceType != 2) {
        // The open end's level: the last 200 samples, where an end-of-cable set-up has settled.
        const double open = MeanOf(RawSamples, TDR_SAMPLES - 200, TDR_SAMPLES);
        if (!(open > 0.0) || !std::isfinite(open))
            return -1;
        threshold *= open / kThresholdOpenLevel;
    }
    int i = 0;
    while (i < TDR_SAMPLES && !(RawSamples[i] >= threshold))
        ++i;
    if (i >= TDR_SAMPLES)
        return -1;
    while (i > 200 && DerivativeDisplay[i] > 10.0)
        --i;
    if (DerivativeDisplay[i] <= 0.0)
        ++i;
    return i;
}

// Whether the edge at `foot` is an open end: twice the cable's level after it and, when
// `cableBefore`, the cable's level right up to it. Levels count from the record's level before
// the launch (0 once the baseline is off). The launch is where the record first reaches half
// the cable's level (a quarter of the level after an open end); a record without its launch
// (its baseline is the cable, so it reads about 0 up to the edge) shows the cable's own level
// only as the rise of an open end, which is then all it can be judged by before the edge. A
// cable end too close to the launch for the cable window: the cable is what lies before the
// edge. The levels go into the report.
int JudgeOpenEnd(int foot, bool cableBefore, TdrEdgeReport& report)
{
    if (foot + kBeforeFirst < 0 || foot + kAfterLast > TDR_SAMPLES)
        return TDR_EDGE_NOT_OPEN_END;   // no room to see the levels around it
    const double before = MeanOf(RawSamples, foot + kBeforeFirst, foot + kBeforeLast);
    const double after = MeanOf(RawSamples, foot + kAfterFirst, foot + kAfterLast);
    int launch = 0;
    while (launch < foot + kBeforeFirst && !(RawSamples[launch] >= 0.25 * after))
        ++launch;
    const bool launchShown = launch < foot + kBeforeFirst;
    double cable = before;
    if (launchShown && launch + kCableLast <= foot + kBeforeFirst)
        cable = MeanOf(RawSamples, launch + kCableFirst, launch + kCableLast);
    const double zero = launchShown ? 0.0 : 2.0 * cable - after;
    const double unit = cable - zero;
    if (!(unit > 0.0) || !std::isfinite(unit) || !std::isfinite(after))
        return TDR_EDGE_NOT_OPEN_END;
    report.before = (before - zero) / unit;
    report.after = (after - zero) / unit;
    const bool open = std::fabs(report.after / 2.0 - 1.0) <= kLevelTolerance &&
                      (!cableBefore || std::fabs(report.before - 1.0) <= kLevelTolerance);
    return open ? TDR_OK : TDR_EDGE_NOT_OPEN_END;
}

// A calibration that can be stored and used: every value a number, a positive incident level.
bool SoundCalibration(const CCalibration& cal)
{
    if (!std::isfinite(cal.Z0) || !std::isfinite(cal.incidentLevel) || cal.incidentLevel <= 0.0)
        return false;
    for (double v : cal.table)
        if (!std::isfinite(v))
            return false;
    return true;
}

// The channel whose set a calibration is stored in: type 0 keeps only the single-ended set
// (channel 0) and the differential set (channel 6).
int StorageChannel(int deviceType, int channel)
{
    if (deviceType == 0)
        return channel == 6 ? 6 : 0;
    return channel;
}
} // namespace


double CTdrDevice::Calibrate(CCalibration& cal, double knownZ, int start, int count, int extra, double* out)
{
    CTdrCallScope call(*m_pImpl);
    const int c = cal.channel;
    if (!TdrValidChannel(c))
        return TDR_CAL_NOT_MEASURED;
    if (count <= 0 || start < 0 || extra < 0 || !std::isfinite(knownZ) || knownZ <= 0.0)
        return TDR_CAL_REFUSED;
    CTdrDeviceImpl& d = *m_pImpl;
    if (d.Acquire(c, nullptr) != TDR_OK)
        return TDR_CAL_NOT_MEASURED;
    // The averaging window and the copied window must lie in the measured record.
    const long long e = TdrChannels[c].eocIndex;
    const long long copyFirst = e - extra, copyCount = (long long)start + count + 2LL * extra;
    if (e + start + count > TDR_SAMPLES || (out && (copyFirst < 0 || copyFirst + copyCount > TDR_SAMPLES)))
        return TDR_CAL_REFUSED;
    d.ProcessTrace(c, start + count + extra, &cal, 0);
    if (cal.points->AddPoint(cal, knownZ, start, count) < 0.0)
        return TDR_CAL_REFUSED;
    double sum = 0.0;
    for (int i = 0; i < count; ++i)
        sum += LevelTrace[e + start + i];
    const double result = CTdrDeviceImpl::LevelToImpedance(&cal, sum / count);
    // The impedances are those of the calibration as it now stands: the run converted its
    // levels with the calibration before this standard was added.
    for (int i = 0; i < TDR_SAMPLES; ++i)
        ImpedanceTrace[i] = CTdrDeviceImpl::LevelToImpedance(&cal, LevelTrace[i]);
    if (out)
        std::memcpy(out, ImpedanceTrace + copyFirst, sizeof(double) * (size_t)copyCount);
    return result;
}

// The capture stores only an open cable end: the record must show the cable's level right up
// to the edge and twice it after. Anything else keeps every stored value. Where the open end
// lies does not matter: a new or repaired cable has its end elsewhere.
int CTdrDevice::CaptureEOC(int channel, double* out, int& count, bool newCapture)
{
    return CaptureEOC(channel, out, count, newCapture, INT_MAX);
}

int CTdrDevice::CaptureEOC(int channel, double* out, int& count, bool newCapture, int largestMove)
{
    CTdrCallScope call(*m_pImpl);
    if (!TdrValidChannel(channel))
        return TDR_CHANNEL_NOT_SERVED;
    CTdrDeviceImpl& d = *m_pImpl;
    TdrEdgeReport& report = d.lastEdge;
    report = TdrEdgeReport();
    CChannel& ch = TdrChannels[channel];
    report.storedIndex = ch.eocIndex;
    CCalibration cal(channel);
    int r = d.Acquire(channel, nullptr);
    if (r != TDR_OK)
        return report.result = r;
    d.ProcessTrace(channel, 100, &cal, 1);
    const int edge = FindEocEdge(kCaptureThreshold, d.deviceType);
    report.edge = edge;
    // An edge so early that the reference could not be laid before it, or so late that the
    // reference would run past the record, is no usable end of cable.
    const int index = edge - kEdgeToIndex;
    if (edge < 0 || index < CalPages::ReferenceCount + 50 || index + CalPages::ReferenceCount > TDR_SAMPLES)
        return report.result = TDR_NO_EOC_EDGE;
    r = JudgeOpenEnd(edge, true, report);
    if (r != TDR_OK)
        return report.result = r;
    const bool keepsReference = !newCapture && ch.UsableReferenceCount() > CalPages::MinReferenceCount;
    if (keepsReference && std::abs((long long)index - ch.eocIndex) > largestMove)
        return report.result = TDR_EDGE_MOVED;
    ch.eocIndex = index;
    if (!keepsReference)
        ch.SetEocReference(DerivativeDisplay + index, CalPages::ReferenceCount);
    count = CalPages::ReferenceCount;
    if (out)
        std::memcpy(out, DerivativeDisplay + index, sizeof(double) * CalPages::ReferenceCount);
    // The new end of cable is in use from now on; a failed store is reported.
    return report.result = d.SaveEocReference(channel) ? TDR_OK : TDR_NOT_RESPONDING;
}

// The open end nearest the instrument beyond the cable end: with the probe on the cable and its
// tip in the air, the end of the probe. An edge after which the record does not reach an open
// end's level (a line of higher impedance on a coupon) is none.
int CTdrDevice::GetEOCOffset(int channel)
{
    CTdrCallScope call(*m_pImpl);
    CTdrDeviceImpl& d = *m_pImpl;
    TdrEdgeReport& report = d.lastEdge;
    report = TdrEdgeReport();
    if (!TdrValidChannel(channel)) {
        report.result = TDR_CHANNEL_NOT_SERVED;
        return -1;
    }
    report.storedIndex = TdrChannels[channel].eocIndex;
    CCalibration cal(channel);
    const int r = d.Acquire(channel, nullptr);
    if (r != TDR_OK) {
        report.result = r;
        return -1;
    }
    d.ProcessTrace(channel, 100, &cal, 1);
    const int edge = FindEocEdge(kOffsetThreshold, d.deviceType);
    report.edge = edge;
    if (edge < 0)
        return -1;
    report.result = JudgeOpenEnd(edge, false, report);
    if (report.result != TDR_OK)
        return -1;
    return edge - TdrChannels[channel].eocIndex;
}

void CTdrDevice::GetLastEdge(TdrEdgeReport& report) const
{
    report = m_pImpl->lastEdge;
}

bool CTdrDevice::LoadFactoryCalibration(CCalibration& cal)
{
    CTdrCallScope call(*m_pImpl);
    CTdrDeviceImpl& d = *m_pImpl;
    const int c = cal.channel;
    if (!TdrValidChannel(c))
        return false;
    if (d.deviceType == 1 || d.deviceType == 2) {
        if (!d.LoadChannelCalibration(c, true))
            return false;
        const CChannel& ch = TdrChannels[c];
        std::copy(ch.table, ch.table + 16, cal.table);
        cal.incidentLevel = ch.incidentLevel;
        cal.Z0 = ch.Z0;
    } else if (d.deviceType == 0) {
        // Everything is read before anything changes: a set that cannot be read whole
        // leaves the calibration, the channel record and the texts as they were.
        CString by, date;
        BYTE header[32] = {};
        BYTE tableBytes[64] = {};
        const int sc = StorageChannel(0, c);
        const int tablePage = sc == 6 ? CalPages::FactoryTable6Page : CalPages::FactoryTable0Page;
        if (!d.ReadText(CalPages::FactoryByPage, by) || !d.ReadText(CalPages::FactoryDatePage, date) ||
            d.ReadPage(CalPages::FactoryHeaderPage, header) != 0 ||
            CalPages::GetInt32(header) != CalPages::HeaderMagic ||
            d.ReadPage(tablePage, tableBytes) != 0 || d.ReadPage(tablePage + 1, tableBytes + 32) != 0)
            return false;
        const BYTE* set = header + (sc == 6 ? 12 : 4);
        CCalibration loaded(cal);
        loaded.incidentLevel = CalPages::GetFloat(set);
        loaded.Z0 = CalPages::GetFloat(set + 4);
        for (int k = 0; k < 16; ++k)
            loaded.table[k] = CalPages::GetFloat(tableBytes + 4 * k);
        if (!SoundCalibration(loaded) || loaded.Z0 <= 0.0)
            return false;
        CalibratedBy = by;
        CalibrationDate = date;
        CChannel& ch = TdrChannels[sc];
        cal.incidentLevel = ch.incidentLevel = loaded.incidentLevel;
        cal.Z0 = ch.Z0 = loaded.Z0;
        std::copy(loaded.table, loaded.table + 16, cal.table);
        std::copy(loaded.table, loaded.table + 16, ch.table);
    } else {
        return false;
    }
    cal.points->Clear();
    return true;
}

// 0 when the calibration was stored; 1 when it was refused as unsound (nothing changed) or a
// page could not be read or written.
int CTdrDevice::SaveCalibration(CCalibration& cal, bool characterize)
{
    CTdrCallScope call(*m_pImpl);
    CTdrDeviceImpl& d = *m_pImpl;
    if (d.deviceType < 0 || !TdrValidChannel(cal.channel) || !SoundCalibration(cal))
        return 1;
    const int c = StorageChannel(d.deviceType, cal.channel);
    CChannel& ch = TdrChannels[c];
    ch.incidentLevel = cal.incidentLevel;
    ch.Z0 = cal.Z0;
    if (!characterize) {
        // An ordinary save keeps the stored table's shape and rescales it to the new fit.
        if (cal.table[0] > 0.0) {
            CCalibration stored(c);
            const double level0 = cal.table[0];
            const double ratio = CTdrDeviceImpl::LevelToImpedance(&cal, level0) /
                                 CTdrDeviceImpl::LevelToImpedance(&stored, level0);
            const double upper = (d.deviceType == 0 && c == 0) ? 10.0 : 1.9;
            if (ratio > 0.1 && ratio < upper) {
                for (int k = 0; k < 8; ++k)
                    ch.table[2 * k + 1] *= ratio;
            }
            std::copy(ch.table, ch.table + 16, cal.table);
        }
    } else {
        std::copy(cal.table, cal.table + 16, ch.table);
    }

    bool ok = true;
    if (d.deviceType == 1 || d.deviceType == 2) {
        ok = d.SaveChannelCalibration(c, false);
    } else {
        ok = d.WriteText(CalPages::UserByPage, CalibratedBy);
        ok = d.WriteText(CalPages::UserDatePage, CalibrationDate) && ok;
        BYTE header[32] = {};
        if (d.ReadPage(CalPages::UserHeaderPage, header) == 0) {
            CalPages::PutInt32(header, CalPages::HeaderMagic);
            BYTE* set = header + (c == 6 ? 12 : 4);
            CalPages::PutFloat(set, cal.incidentLevel);
            CalPages::PutFloat(set + 4, cal.Z0);
            ok = d.WritePage(CalPages::UserHeaderPage, header) == 0 && ok;
        } else {
            ok = false;
        }
        BYTE table[64];
        for (int k = 0; k < 16; ++k)
            CalPages::PutFloat(table + 4 * k, cal.table[k]);
        const int page = c == 6 ? CalPages::UserTable6Page : CalPages::UserTable0Page;
        ok = d.WritePage(page, table) == 0 && ok;
        ok = d.WritePage(page + 1, table + 32) == 0 && ok;
    }
    if (characterize)
        ok = SaveFactoryCalibration(cal) == 0 && ok;
    return ok ? 0 : 1;
}

int CTdrDevice::SaveFactoryCalibration(CCalibration& cal)
{
    CTdrCallScope call(*m_pImpl);
    CTdrDeviceImpl& d = *m_pImpl;
    if (d.deviceType < 0 || !TdrValidChannel(cal.channel) || !SoundCalibration(cal))
        return 1;
    const int c = StorageChannel(d.deviceType, cal.channel);
    if (d.deviceType == 1 || d.deviceType == 2) {
        CChannel& ch = TdrChannels[c];
        std::copy(cal.table, cal.table + 16, ch.table);
        ch.incidentLevel = cal.incidentLevel;
        ch.Z0 = cal.Z0;
        return d.SaveChannelCalibration(c, true) ? 0 : 1;
    }
    bool ok = d.WriteText(CalPages::FactoryByPage, CalibratedBy);
    ok = d.WriteText(CalPages::FactoryDatePage, CalibrationDate) && ok;
    BYTE header[32] = {};
    if (d.ReadPage(CalPages::FactoryHeaderPage, header) == 0) {
        CalPages::PutInt32(header, CalPages::HeaderMagic);
        BYTE* set = header + (c == 6 ? 12 : 4);
        CalPages::PutFloat(set, cal.incidentLevel);
        CalPages::PutFloat(set + 4, cal.Z0);
        ok = d.WritePage(CalPages::FactoryHeaderPage, header) == 0 && ok;
    } else {
        ok = false;
    }
    BYTE table[64];
    for (int k = 0; k < 16; ++k)
        CalPages::PutFloat(table + 4 * k, cal.table[k]);
    const int page = c == 6 ? CalPages::FactoryTable6Page : CalPages::FactoryTable0Page;
    ok = d.WritePage(page, table) == 0 && ok;
    ok = d.WritePage(page + 1, table + 32) == 0 && ok;
    return ok ? 0 : 1;
}

int CTdrDevice::SendUSB(unsigned int word)
{
    CTdrCallScope call(*m_pImpl);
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
    CTdrCallScope call(*m_pImpl);
    return m_pImpl->ReadPage(page, buffer);
}

int CTdrDevice::WriteData(int page, void* buffer)
{
    CTdrCallScope call(*m_pImpl);
    return m_pImpl->WritePage(page, buffer);
}

int CTdrDevice::ReadPortType(int port, unsigned char& value)
{
    CTdrCallScope call(*m_pImpl);
    BYTE b[6];
    if (port >= 0 && port <= 5 && m_pImpl->ReadPorts(0x93, b))
        value = b[port];
    return 0;
}

int CTdrDevice::ReadPortPolarity(int port, unsigned char& value)
{
    CTdrCallScope call(*m_pImpl);
    BYTE b[6];
    if (port >= 0 && port <= 5 && m_pImpl->ReadPorts(0x95, b))
        value = b[port];
    return 0;
}

int CTdrDevice::ReadPortState(int port, unsigned char& value)
{
    CTdrCallScope call(*m_pImpl);
    if (port < 0 || port > 5)
        return 0;
    BYTE dir[6], in[6], latch[6];
    if (m_pImpl->ReadPorts(0x93, dir) && m_pImpl->ReadPorts(0x90, in) && m_pImpl->ReadPorts(0x91, latch))
        value = (unsigned char)((in[port] & dir[port]) | (latch[port] & ~dir[port]));
    return 0;
}

int CTdrDevice::WritePortType(int port, unsigned char value)
{
    CTdrCallScope call(*m_pImpl);
    m_pImpl->WritePortByte(0x93, 0x94, port, value);
    return 0;
}

int CTdrDevice::WritePortPolarity(int port, unsigned char value)
{
    CTdrCallScope call(*m_pImpl);
    m_pImpl->WritePortByte(0x95, 0x96, port, value);
    return 0;
}

int CTdrDevice::WritePortState(int port, unsigned char value)
{
    CTdrCallScope call(*m_pImpl);
    m_pImpl->WritePortByte(0x91, 0x92, port, value);
    return 0;
}

bool CTdrDevice::GetInputState(int input)
{
    CTdrCallScope call(*m_pImpl);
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
    CTdrCallScope call(*m_pImpl);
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

// Writes a pattern over pages 5 to 219 and reads it back. What the pages held (calibrations,
// texts, references) is read first and written back afterwards; when it cannot all be read,
// the test does not run. True only when every page read back as written and was restored.
// Each page exchange is a call of its own for the rule that a call's requests fail at once
// after its first failed one: the pages must be written back whatever failed on the way.
bool CTdrDevice::MemTest()
{
    CTdrDeviceImpl& d = *m_pImpl;
    const int firstPage = 5, lastPage = 219;
    const int ps = d.PageSize();
    if (!d.found || d.deviceType < 0)
        return false;
    std::vector<std::vector<BYTE>> saved((size_t)(lastPage - firstPage + 1), std::vector<BYTE>((size_t)ps));
    for (int p = firstPage; p <= lastPage; ++p)
        if (d.ReadPage(p, saved[(size_t)(p - firstPage)].data()) != 0)
            return false;

    bool ok = true;
    std::vector<BYTE> buffer((size_t)ps);
    auto holds = [&](int value) {
        for (BYTE b : buffer)
            if (b != (BYTE)value)
                return false;
        return true;
    };
    for (int p = firstPage; p <= lastPage; ++p) {
        std::fill(buffer.begin(), buffer.end(), (BYTE)p);
        if (d.WritePage(p, buffer.data()) != 0)
            ok = false;
        std::fill(buffer.begin(), buffer.end(), 0);
        if (d.ReadPage(p, buffer.data()) != 0 || !holds(p))
            ok = false;
        std::fill(buffer.begin(), buffer.end(), 0);
        d.Wait(30);
        if (d.ReadPage(firstPage, buffer.data()) != 0 || !holds(firstPage))
            ok = false;
    }
    for (int p = firstPage; p <= lastPage; ++p) {
        std::fill(buffer.begin(), buffer.end(), 0);
        if (d.ReadPage(p, buffer.data()) != 0 || !holds(p))
            ok = false;
    }
    for (int p = firstPage; p <= lastPage; ++p)
        if (d.WritePage(p, saved[(size_t)(p - firstPage)].data()) != 0)
            ok = false;
    return ok;
}
