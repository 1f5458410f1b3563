#include "simtdrinstrument.h"
#include <cmath>
#include <algorithm>
#include <cstring>

namespace {

const int kRecordLength = 8192;
// Types 0/1: the record starts this many samples before the step leaves the instrument, so
// that its first samples hold the level before the launch.
const int kLaunch01 = 200;
// On type 2 the program moves the record so that the launch edge is half way up near index
// 300; the simulated instrument sends it this many samples later.
const int kType2Shift = 400;
const int kType2Launch = 266;
const double kType2Offset = 150.0;
const double kType2Step = 9000.0;
// Type 2 brings the cable's level to this (its normalisation window lies on the cable).
const double kType2Matched = 12500.0;
// The end of the probe cable, on every type: the step's round trip through about a metre of
// cable takes most of the first 3000 samples.
const int kCableEnd = 3075;
// A wave that has travelled this many samples past its start has risen fully, but for the
// creep below.
const double kEdgeSpan = 200.0;
// Waves smaller than this part of the step are not followed any further.
const double kSmallestWave = 1e-9;

// The step generator of types 0 and 1 settles slowly (the long settling of a step source):
// after the fast rise the last few per cent of the step creep up in a straight line, at 2 counts
// a sample for a step of the full amplitude on either kind of channel, until 489 samples (type
// 0) or 389 (type 1) after the foot of the edge. Every wave that comes back is a copy of the
// launched step, so every edge of the record creeps the same way, in proportion to its size.
// This is the tail the instruments' own processing takes out of every edge: 2 counts a sample
// for a wave the size of the open cable end's, for 200 (type 0) or 100 (type 1) samples after the
// 300-sample end-of-cable response it captured, which starts 11 samples before the foot of the
// edge. Type 2's step has no creep, and its processing lays no tail.
const double kCreepRate = 2.0;
const double kCreepSamples[3] = {489.0, 389.0, 0.0};

// How the program scales a record of types 0/1, which is what a factory calibration of these
// instruments was measured with: a gain that brings the launch's plateau, the 200 samples that
// start 200 after the launch has passed 85 % of its level, to the step's amplitude, raised to the
// power 0.88 (the instrument's gain law). While the step still creeps there the gain comes out a
// little above 1, and a matched line reads that much above the amplitude.
const double kGainThreshold = 0.85;
const int kPlateauFrom = 200, kPlateauSamples = 200;
const double kGainExponent = 0.88;

// The edge every wave rises with: a skewed bell of a derivative, 200 samples long, its peak
// at sample 58 (the rise of the step the instrument launches).
struct EdgeTable {
    double cumulative[201];
    EdgeTable()
    {
        double d[200];
        double sum = 0.0;
        for (int j = 0; j < 200; ++j) {
            double sigma = j < 58 ? 20.0 : 34.0;
            double x = (j - 58) / sigma;
            d[j] = std::exp(-0.5 * x * x);
            sum += d[j];
        }
        cumulative[0] = 0.0;
        double acc = 0.0;
        for (int j = 0; j < 200; ++j) {
            acc += d[j];
            cumulative[j + 1] = acc / sum;
        }
    }
};
const EdgeTable& Edge()
{
    static const EdgeTable table;
    return table;
}

// Reflection coefficient of a wave meeting impedance z from a line of impedance zLine.
double Reflection(double z, double zLine)
{
    if (std::isinf(z))
        return 1.0;
    return (z - zLine) / (z + zLine);
}

// The reflection response of lines in a row (the first, then the rest) behind a matched feed
// line: for a unit impulse that reaches the first junction at step 0, what comes back into the
// feed line at each step of half a sample. Each line is a pair of delay lines (the outgoing and
// the returning wave) as long as its one-way delay; at every junction the waves that arrive
// scatter by the junction's reflection coefficient, and the termination reflects what reaches
// it.
std::vector<double> ReflectionResponse(double zFeed, const SimSection& first, const std::vector<SimSection>& rest,
                                       double zEnd, int steps)
{
    steps = std::max(steps, 0);
    std::vector<double> response((size_t)steps, 0.0);
    if (steps == 0)
        return response;
    // The row on the response's grid of half samples (a round trip of n samples is a one-way
    // delay of n half samples): each line ends on the half sample nearest to where the row's
    // lengths add up to, so that lengths add up however finely the row is cut, and a section
    // shorter than the grid falls between its neighbours. Neighbours of one impedance are one
    // line (the junction between them reflects nothing). What lies deeper than half the
    // response's length sends nothing back within it: the row is cut there, which leaves the
    // response as it is. So the lines, and the work, are bounded by what the record reaches,
    // however much hangs on the cable.
    struct Line {
        double z;
        int delay;
    };
    std::vector<Line> lines;
    const int reach = (steps + 1) / 2;
    double length = 0.0;
    int depth = 0;
    for (size_t i = 0; i <= rest.size() && depth < reach; ++i) {
        const SimSection& s = i == 0 ? first : rest[i - 1];
        if (s.samples > 0.0)
            length += s.samples;
        const int end = (int)std::lround(std::min(length, (double)reach));
        if (end <= depth)
            continue;
        if (!lines.empty() && lines.back().z == s.z)
            lines.back().delay += end - depth;
        else
            lines.push_back({s.z, end - depth});
        depth = end;
    }
    const size_t n = lines.size();
    if (n == 0) {
        response[0] = Reflection(zEnd, zFeed);
        return response;
    }
    // Junction k lies before line k, at depth `depthAt[k]` (junction n is the termination). Each
    // delay line is a ring indexed by the step, longer than its delay, so that a wave written
    // at step t is read at step t + delay before anything is written over it.
    struct Ring {
        int first, mask, delay;
    };
    std::vector<Ring> rings(n);
    std::vector<int> depthAt(n + 1);
    std::vector<double> rho(n + 1);
    int total = 0;
    for (size_t k = 0; k < n; ++k) {
        const int d = lines[k].delay;
        depthAt[k + 1] = depthAt[k] + d;
        int size = 1;
        while (size <= d)
            size <<= 1;
        rings[k] = {total, size - 1, d};
        total += size;
        rho[k] = Reflection(lines[k].z, k == 0 ? zFeed : lines[k - 1].z);
    }
    rho[n] = Reflection(zEnd, lines[n - 1].z);
    std::vector<double> outward((size_t)total, 0.0), backward((size_t)total, 0.0);
    double* out = outward.data();
    double* back = backward.data();
    size_t active = 0;
    for (int t = 0; t < steps; ++t) {
        // Only the junctions a wave can have reached by now, and whose waves can still come
        // back within the response, are worked: the others hold nothing that counts.
        const int horizon = std::min(t, steps - 1 - t);
        while (active <= n && depthAt[active] <= horizon)
            ++active;
        while (active > 0 && depthAt[active - 1] > horizon)
            --active;
        // The feed line's junction: the impulse goes in, and what comes back goes out.
        {
            const Ring& b = rings[0];
            const double fromFeed = t == 0 ? 1.0 : 0.0;
            const double fromNear = back[b.first + ((t - b.delay) & b.mask)];
            response[(size_t)t] = rho[0] * fromFeed + (1 - rho[0]) * fromNear;
            out[b.first + (t & b.mask)] = (1 + rho[0]) * fromFeed - rho[0] * fromNear;
        }
        const size_t inner = std::min(active, n);
        // Where line k - 1's outgoing wave arrives and its returning wave leaves, at this step.
        double* arriving = out + rings[0].first + ((t - rings[0].delay) & rings[0].mask);
        double* leaving = back + rings[0].first + (t & rings[0].mask);
        for (size_t k = 1; k < inner; ++k) {
            const Ring& b = rings[k];
            const int arrive = b.first + ((t - b.delay) & b.mask), leave = b.first + (t & b.mask);
            const double fromFar = *arriving;
            const double fromNear = back[arrive];
            const double r = rho[k];
            *leaving = r * fromFar + (1 - r) * fromNear;
            out[leave] = (1 + r) * fromFar - r * fromNear;
            arriving = out + arrive;
            leaving = back + leave;
        }
        if (active > n) {
            const Ring& a = rings[n - 1];
            back[a.first + (t & a.mask)] = rho[n] * out[a.first + ((t - a.delay) & a.mask)];
        }
    }
    return response;
}

void PutFloat(std::vector<BYTE>& page, int offset, float v) { memcpy(&page[offset], &v, 4); }
void PutInt(std::vector<BYTE>& page, int offset, int32_t v) { memcpy(&page[offset], &v, 4); }

}  // namespace

SimCoupon SimCoupon::OpenCable()
{
    SimCoupon c;
    c.probeSamples = 0.0;
    return c;
}

SimCoupon SimCoupon::Airline(double z, double samples)
{
    SimCoupon c;
    c.probeSamples = 0.0;
    c.sections.push_back({samples, z});
    return c;
}

CSimTdrInstrument::CSimTdrInstrument(int deviceType, bool configured)
    : m_nType(deviceType), m_bConfigured(configured), m_bFpgaConfigured(configured),
      m_bFx2Identity(deviceType == 0 && !configured), m_nCableEnd(kCableEnd), m_nLaunch(kLaunch01), m_pages(256),
      m_record(kRecordLength, 0)
{
    EraseMemory();
    for (int c = 0; c < 9; ++c) {
        SimCoupon coupon;
        coupon.sections.push_back({3000.0, ReferenceImpedance(c)});
        m_coupons[c] = coupon;
    }
    PrefillCalibration();
}

void CSimTdrInstrument::EraseMemory()
{
    for (auto& p : m_pages)
        p.assign((size_t)PageSize(), 0xFF);
}

// The calibration a matched instrument would carry in its memory: incident level and Z0 of
// each channel (user and factory sets alike), no end-of-cable reference.
void CSimTdrInstrument::PrefillCalibration()
{
    const std::vector<SimCalSet> sets = CalibrationSets();
    for (const SimCalSet& set : sets) {
        std::vector<BYTE>& h = Page(set.header);
        std::fill(h.begin(), h.end(), 0);
        PutInt(h, 0, 54321);
    }
    if (m_nType == 0) {
        // Nobody calibrated it: the texts naming who and when are empty.
        for (int p = 27; p <= 30; ++p)
            std::fill(Page(p).begin(), Page(p).end(), 0);
        for (int p = 36; p <= 39; ++p)
            std::fill(Page(p).begin(), Page(p).end(), 0);
    } else {
        // No end-of-cable reference; the cable ends where the model ends it.
        for (const SimCalSet& set : sets) {
            PutFloat(Page(set.header), set.z0At + 8, 0.0f);
            PutFloat(Page(set.header), set.z0At + 12, (float)m_nCableEnd);
        }
    }
    for (const SimCalSet& set : sets)
        WriteStartUp(set, ModelStartUp(set.channel));
}

UsbDeviceDescriptor CSimTdrInstrument::Descriptor() const
{
    UsbDeviceDescriptor d = {};
    d.bLength = 18;
    d.bDescriptorType = 1;
    d.bcdUSB = 0x0200;
    d.bMaxPacketSize0 = 64;
    d.bNumConfigurations = 1;
    d.idVendor = 0x6A4B;
    d.idProduct = m_nType == 0 ? 0x5A00 : m_nType == 1 ? 0x5A06 : 0x5A04;
    d.bcdDevice = m_bConfigured ? 0x0100 : 0;
    if (m_bFx2Identity) {
        // A type 0 without its own ids enumerates as the bare FX2, before and after its
        // firmware starts; only the release number tells the two apart.
        d.idVendor = 0x04B4;
        d.idProduct = 0x8613;
        d.bcdDevice = m_bConfigured ? 0x0001 : m_unprogrammedBcd;
    }
    return d;
}

void CSimTdrInstrument::PlugIn(bool firmwareRunning)
{
    if (!m_bUnplugged)
        return;
    m_bUnplugged = false;
    m_bConfigured = firmwareRunning;
    m_bFpgaConfigured = firmwareRunning;
    m_bInReset = false;
    selectedChannel = -1;
    m_responses.clear();
    m_answered.clear();
    m_samples.clear();
    m_responseOrder.clear();
    m_sampleOrder.clear();
}

namespace {
// The memory file: this magic, the page size as a 32-bit number, then the 256 pages, then the
// models its calibration sets were made for (simtdrinstrument_memory.cpp; files written before
// that end after the pages).
const char kMemoryMagic[8] = {'P', 'E', 'L', 'T', 'A', 'M', 'E', 'M'};
}

bool CSimTdrInstrument::KeepMemoryIn(const std::wstring& path)
{
    m_memoryFile.clear();
    const size_t size = sizeof kMemoryMagic + 4 + 256 * (size_t)PageSize();
    const size_t modelBytes = 12 + 8 * CalibrationSets().size();
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        if (::GetLastError() != ERROR_FILE_NOT_FOUND)
            return false;
        m_memoryFile = path;   // made at the first page write
        std::vector<SimStartUp> models;
        for (const SimCalSet& set : CalibrationSets())
            models.push_back(ModelStartUp(set.channel));
        NoteSetsTaken(models);
        return true;
    }
    std::vector<BYTE> bytes(size + modelBytes + 1);
    DWORD n = 0;
    // Only a file on disk: a device name (CON, say) would wait for input that never comes.
    const BOOL read = ::GetFileType(h) == FILE_TYPE_DISK &&
                      ::ReadFile(h, bytes.data(), (DWORD)bytes.size(), &n, nullptr);
    ::CloseHandle(h);
    uint32_t pageSize = 0;
    if (read && n >= size)
        memcpy(&pageSize, &bytes[sizeof kMemoryMagic], 4);
    std::vector<SimStartUp> models;
    if (read && n == size + modelBytes)
        models = RecordedModels(&bytes[size], modelBytes);
    if (!read || (n != size && models.empty()) || memcmp(bytes.data(), kMemoryMagic, sizeof kMemoryMagic) != 0 ||
        pageSize != (uint32_t)PageSize()) {
        // The bench goes on with a memory for this run only: the person at it is told why the
        // calibrations they saved are not there.
        Tell(L"simulated instrument: " + path + L" is not this instrument's memory: it is neither read nor "
                                               L"written, and the instrument's memory lasts for this run only\n",
             true);
        return false;
    }
    const BYTE* p = &bytes[sizeof kMemoryMagic + 4];
    for (auto& page : m_pages) {
        page.assign(p, p + PageSize());
        p += PageSize();
    }
    m_memoryFile = path;
    MendCalibrations(models);
    return true;
}

void CSimTdrInstrument::SaveMemory()
{
    if (m_memoryFile.empty())
        return;
    std::vector<BYTE> bytes(kMemoryMagic, kMemoryMagic + sizeof kMemoryMagic);
    const uint32_t pageSize = (uint32_t)PageSize();
    bytes.insert(bytes.end(), (const BYTE*)&pageSize, (const BYTE*)&pageSize + 4);
    for (const auto& page : m_pages)
        bytes.insert(bytes.end(), page.begin(), page.end());
    AppendModels(bytes);
    const std::wstring temp = m_memoryFile + L".new";
    HANDLE h = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return;
    DWORD n = 0;
    const BOOL written = ::WriteFile(h, bytes.data(), (DWORD)bytes.size(), &n, nullptr) && n == bytes.size();
    ::CloseHandle(h);
    if (!written || !::MoveFileExW(temp.c_str(), m_memoryFile.c_str(), MOVEFILE_REPLACE_EXISTING))
        ::DeleteFileW(temp.c_str());
}

bool CSimTdrInstrument::IsPresent(ULONGLONG now) const
{
    return !m_bUnplugged && now >= m_reappearAt;
}

bool CSimTdrInstrument::ServesChannel(int channel) const
{
    switch (m_nType) {
    case 0: return channel == 0 || channel == 6;
    case 1: return channel == 0 || channel == 1 || channel == 6;
    case 2: return channel == 0 || channel == 1 || channel == 2 || channel == 6 || channel == 7;
    default: return false;
    }
}

void CSimTdrInstrument::SetCoupon(int channel, const SimCoupon& coupon)
{
    if (channel >= 0 && channel < 9)
        m_coupons[channel] = coupon;
}

double CSimTdrInstrument::StepAmplitude(int channel) const
{
    if (m_nType == 2)
        return kType2Step;
    return channel >= 6 ? 21000.0 : 25000.0;
}

double CSimTdrInstrument::MatchedLevel(int channel) const
{
    if (m_nType == 2)
        return kType2Matched;
    // The launch as the program scales it: where it first reaches the threshold, then the
    // mean over its plateau.
    int j = 0;
    while (StepRise(channel, j) < kGainThreshold)
        ++j;
    double plateau = 0.0;
    for (int k = j + kPlateauFrom; k < j + kPlateauFrom + kPlateauSamples; ++k)
        plateau += StepRise(channel, k);
    plateau /= kPlateauSamples;
    return StepAmplitude(channel) * std::pow(1.0 / plateau, kGainExponent);
}

double CSimTdrInstrument::CreepPart(int channel) const
{
    const double span = CreepSamples();
    return span > 0.0 ? kCreepRate * span / StepAmplitude(channel) : 0.0;
}

double CSimTdrInstrument::CreepSamples() const
{
    return m_nType >= 0 && m_nType <= 2 ? kCreepSamples[m_nType] : 0.0;
}

int CSimTdrInstrument::SettleSamples() const
{
    return (int)std::ceil(std::max(kEdgeSpan, CreepSamples()));
}

double CSimTdrInstrument::EdgeRise(double j)
{
    if (j <= 0.0)
        return 0.0;
    if (j >= 200.0)
        return 1.0;
    const EdgeTable& t = Edge();
    int k = (int)j;
    double f = j - k;
    return t.cumulative[k] + (t.cumulative[k + 1] - t.cumulative[k]) * f;
}

double CSimTdrInstrument::StepRise(int channel, double j) const
{
    const double creep = CreepPart(channel);
    if (creep <= 0.0)
        return EdgeRise(j);
    const double crept = std::max(0.0, std::min(j / CreepSamples(), 1.0));
    return (1.0 - creep) * EdgeRise(j) + creep * crept;
}

int CSimTdrInstrument::LaunchIndex() const
{
    return m_nType == 2 ? kType2Launch : m_nLaunch;
}

int CSimTdrInstrument::RawShift() const
{
    return m_nType == 2 ? kType2Shift : 0;
}

double CSimTdrInstrument::SectionEdgeMidpoint(int channel, int k) const
{
    const SimCoupon& c = m_coupons[channel];
    // The section's foot where the model lays it: the lengths before it added up, to the
    // nearest sample of the round trip.
    double length = std::max(c.probeSamples, 0.0);
    for (int i = 0; i < k && i < (int)c.sections.size(); ++i)
        length += std::max(c.sections[(size_t)i].samples, 0.0);
    const double pos = m_nCableEnd + (double)std::lround(length);
    // Half way up the rise.
    double j = 0.0;
    while (j < SettleSamples() && StepRise(channel, j) < 0.5)
        j += 0.25;
    return pos + j;
}

std::vector<std::pair<double, double>> CSimTdrInstrument::Returns(int channel) const
{
    std::vector<std::pair<double, double>> waves;
    if (channel < 0 || channel >= 9)
        return waves;
    const SimCoupon& c = m_coupons[channel];
    const double zRef = ReferenceImpedance(channel);
    const SimSection probe = {c.probeSamples, c.probeZ > 0.0 ? c.probeZ : zRef};
    // Half samples from the cable end to the end of the record.
    const int steps = 2 * (kRecordLength - m_nCableEnd) + 2;
    const std::vector<double> r = ReflectionResponse(zRef, probe, c.sections, c.terminationZ, steps);
    const double kept = 1.0 - m_dCableLoss;
    for (size_t t = 0; t < r.size(); ++t) {
        if (std::fabs(r[t] * kept) >= kSmallestWave)
            waves.push_back({m_nCableEnd + t / 2.0, r[t] * kept});
    }
    return waves;
}

double CSimTdrInstrument::ModelLevel(int channel, double i) const
{
    if (i < LaunchIndex())
        return 0.0;
    double level = 1.0;
    for (const auto& w : Returns(channel)) {
        if (w.first > i)
            break;
        level += w.second;
    }
    return level;
}

double CSimTdrInstrument::ModelImpedance(int channel, double i) const
{
    const double level = ModelLevel(channel, i);
    if (level >= 2.0)
        return std::numeric_limits<double>::infinity();
    return ReferenceImpedance(channel) * level / (2.0 - level);
}

double CSimTdrInstrument::Gaussian()
{
    auto next = [this]() {
        m_rng ^= m_rng << 13;
        m_rng ^= m_rng >> 7;
        m_rng ^= m_rng << 17;
        return ((m_rng >> 11) + 0.5) / 9007199254740992.0;
    };
    double u1 = next(), u2 = next();
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
}

void CSimTdrInstrument::MakeRecord(int channel, bool second, int16_t* out)
{
    // The edges of the record, as (index at which each starts, its size): the launch, then
    // every wave that comes back from the cable end.
    std::vector<std::pair<double, double>> edges;
    if (channel >= 0 && channel < 9 && m_bFpgaConfigured) {
        edges.push_back({(double)LaunchIndex(), 1.0});
        const auto back = Returns(channel);
        edges.insert(edges.end(), back.begin(), back.end());
    }
    const double v = StepAmplitude(channel < 0 ? 0 : channel);
    double sign = 1.0;
    if (m_nType == 2) {
        bool negative = channel == 0 || channel == 1 || channel == 6;
        if (second)
            negative = !negative;
        sign = negative ? -1.0 : 1.0;
    }
    // Edges that started a whole span ago count in full; the few still rising, by their rise.
    // The creep of every edge rises in a straight line: those still creeping add their sizes
    // times how far each has crept, kept as running sums over the edges that enter and leave
    // the creep.
    const double creep = CreepPart(channel < 0 ? 0 : channel);
    const double creepSpan = CreepSamples();
    double risen = 0.0, crept = 0.0, creepingSize = 0.0, creepingStart = 0.0;
    size_t firstRising = 0, firstCreeping = 0, lastCreeping = 0;
    for (int i = 0; i < kRecordLength; ++i) {
        const double at = i - RawShift();
        while (firstRising < edges.size() && edges[firstRising].first <= at - kEdgeSpan)
            risen += edges[firstRising++].second;
        double rising = risen;
        for (size_t k = firstRising; k < edges.size() && edges[k].first < at; ++k)
            rising += edges[k].second * EdgeRise(at - edges[k].first);
        double level = rising;
        if (creep > 0.0) {
            for (; lastCreeping < edges.size() && edges[lastCreeping].first < at; ++lastCreeping) {
                creepingSize += edges[lastCreeping].second;
                creepingStart += edges[lastCreeping].second * edges[lastCreeping].first;
            }
            for (; firstCreeping < lastCreeping && edges[firstCreeping].first <= at - creepSpan; ++firstCreeping) {
                crept += edges[firstCreeping].second;
                creepingSize -= edges[firstCreeping].second;
                creepingStart -= edges[firstCreeping].second * edges[firstCreeping].first;
            }
            level = (1.0 - creep) * rising + creep * (crept + (at * creepingSize - creepingStart) / creepSpan);
        }
        double value;
        if (m_nType == 2)
            value = sign * (kType2Offset + kType2Step * level);
        else
            value = m_dOffset - v + v * level;
        value += m_dNoise * Gaussian();
        value = std::round(value);
        if (value > 32767.0) value = 32767.0;
        if (value < -32768.0) value = -32768.0;
        out[i] = (int16_t)value;
    }
}

void CSimTdrInstrument::Fire(int channel, bool second)
{
    ++shots;
    MakeRecord(channel, second, m_record.data());
    m_nBlock = 0;
    if (!m_bKeepUnread) {
        m_samples.clear();
        m_sampleOrder.clear();
    }
}

void CSimTdrInstrument::VendorRequest(const UsbControlRequest& req, const BYTE* data, DWORD length, ULONGLONG now)
{
    vendorRequests.push_back({req.request, req.value, req.index,
                              std::vector<BYTE>(data, data + (data ? length : 0))});
    if (req.request != 0xA0)
        return;
    if (req.value == 0xE600) {
        if (length >= 1 && data[0] == 1) {
            m_bInReset = true;
        } else if (length >= 1 && data[0] == 0 && m_bInReset) {
            m_bInReset = false;
            bool any = false;
            for (BYTE b : firmwareImage)
                any = any || b != 0;
            if (any) {
                // The firmware starts and the device re-enumerates with its own identity.
                m_bConfigured = true;
                m_bFpgaConfigured = false;
                m_reappearAt = now + 500;
            }
        }
        return;
    }
    for (DWORD k = 0; k < length; ++k) {
        DWORD address = req.value + k;
        if (address < 0x4000)
            firmwareImage[address] = data[k];
        else if (address >= 0xE000 && address < 0xE200)
            firmwareBlock[address - 0xE000] = data[k];
    }
}

void CSimTdrInstrument::BulkOut(int endpoint, const BYTE* data, DWORD length)
{
    if (endpoint == 0x04)
        bulkWrites.push_back(length);
    if (!m_bConfigured)
        return;   // no firmware: nothing listens on the bulk pipes
    if (endpoint == 0x02) {
        if (length >= 68)
            Command(data);
    } else if (endpoint == 0x04) {
        if (m_nFpgaExpected < 0)
            return;
        fpgaBytes.insert(fpgaBytes.end(), data, data + length);
        if ((long)fpgaBytes.size() >= m_nFpgaExpected) {
            m_bFpgaConfigured = true;
            m_nFpgaExpected = -1;
            const BYTE header[68] = {0x53};
            Respond(header, nullptr, 0);
        }
    }
}

bool CSimTdrInstrument::HasInput(int endpoint) const
{
    return endpoint == 0x86 ? !m_responses.empty() : endpoint == 0x88 ? !m_samples.empty() : false;
}

const std::vector<BYTE>* CSimTdrInstrument::PeekInput(int endpoint) const
{
    if (endpoint == 0x86 && !m_responses.empty())
        return &m_responses.front();
    if (endpoint == 0x88 && !m_samples.empty())
        return &m_samples.front();
    return nullptr;
}

int CSimTdrInstrument::PeekCommand(int endpoint) const
{
    return endpoint == 0x86 && !m_answered.empty() ? m_answered.front() : -1;
}

int64_t CSimTdrInstrument::PeekOrder(int endpoint) const
{
    const std::deque<int64_t>& order = endpoint == 0x86 ? m_responseOrder : m_sampleOrder;
    return (endpoint == 0x86 || endpoint == 0x88) && !order.empty() ? order.front() : -1;
}

std::vector<BYTE> CSimTdrInstrument::TakeInput(int endpoint)
{
    std::deque<std::vector<BYTE>>& q = endpoint == 0x86 ? m_responses : m_samples;
    std::vector<BYTE> v;
    if (!q.empty()) {
        v = std::move(q.front());
        q.pop_front();
        if (endpoint == 0x86) {
            m_answered.pop_front();
            m_responseOrder.pop_front();
        } else {
            m_sampleOrder.pop_front();
        }
    }
    return v;
}

void CSimTdrInstrument::Respond(const BYTE* request, const BYTE* payload, int length)
{
    std::vector<BYTE> p(68, 0);
    if (m_bRequestEcho)
        std::memcpy(&p[2], request + 2, 66);
    switch (m_echo) {
    case SimEcho::CommandAndFirstPayloadByte:
        p[0] = request[0];
        p[1] = request[2];
        break;
    case SimEcho::CommandAndZero:
        p[0] = request[0];
        break;
    case SimEcho::RequestPayloadBytes:
        p[0] = request[2];
        p[1] = request[3];
        break;
    case SimEcho::Nothing:
        break;
    }
    if (payload && length > 0)
        memcpy(&p[2], payload, (size_t)std::min(length, 66));
    m_responses.push_back(std::move(p));
    m_answered.push_back(request[0]);
    m_responseOrder.push_back(m_nAnswersMade++);
}

void CSimTdrInstrument::Command(const BYTE* packet)
{
    const BYTE cmd = packet[0];
    const BYTE* pl = packet + 2;
    commands.push_back(cmd);
    BYTE answer[66] = {};
    const int ps = PageSize();
    switch (cmd) {
    case 0x58: {
        uint16_t word = (uint16_t)(pl[0] | (pl[1] << 8));
        words.push_back(word);
        switch (m_nType) {
        case 0:
            if (word == 0x8241) selectedChannel = 0;
            else if (word == 0x8245) selectedChannel = 6;
            else if (word == 0x0082) Fire(0, false);
            else if (word == 0x0086) Fire(6, false);
            break;
        case 1:
            if (word == 0x0204) selectedChannel = 0;
            else if (word == 0x0104) selectedChannel = 1;
            else if (word == 0x0304) selectedChannel = 6;
            else if (word == 0x0082) Fire(selectedChannel, false);
            break;
        default:
            if (word == 0x1004) selectedChannel = 0;
            else if (word == 0x2104) selectedChannel = 1;
            else if (word == 0x4204) selectedChannel = 2;
            else if (word == 0x6104) selectedChannel = 6;
            else if (word == 0x6604) selectedChannel = 7;
            else if (word == 0x0082) Fire(selectedChannel, false);
            else if (word == 0x6286) Fire(selectedChannel == 6 ? 6 : -1, true);
            else if (word == 0x6586) Fire(selectedChannel == 7 ? 7 : -1, true);
            break;
        }
        answer[0] = (BYTE)(statusWord & 0xFF);
        answer[1] = (BYTE)(statusWord >> 8);
        Respond(packet, answer, 2);
        break;
    }
    case 0xC9:
        answer[0] = (BYTE)(statusWord & 0xFF);
        answer[1] = (BYTE)(statusWord >> 8);
        Respond(packet, answer, 2);
        break;
    case 0xA5: {
        Respond(packet, nullptr, 0);
        int bytes = pl[0] * 512;
        std::vector<BYTE> block((size_t)bytes, 0);
        int first = m_nBlock * (bytes / 2);
        for (int k = 0; k < bytes / 2; ++k) {
            int16_t s = first + k < kRecordLength ? m_record[first + k] : 0;
            block[2 * k] = (BYTE)(s & 0xFF);
            block[2 * k + 1] = (BYTE)((uint16_t)s >> 8);
        }
        m_nBlock = (m_nBlock + 1) % 8;
        m_samples.push_back(std::move(block));
        m_sampleOrder.push_back(m_nAnswersMade++);
        break;
    }
    case 0xC3: {
        answer[0] = pl[0];
        memcpy(answer + 1, Page(pl[0]).data(), (size_t)ps);
        if (IsChanging(pl[0])) {
            ++m_changingReads;
            answer[1 + m_changingReads % (unsigned)ps] += (BYTE)(1 + m_changingReads / (unsigned)ps);
        }
        Respond(packet, answer, 1 + ps);
        break;
    }
    case 0xC6:
        pageWrites.push_back(pl[0]);
        if (!IsProtected(pl[0])) {
            memcpy(Page(pl[0]).data(), pl + 1, (size_t)ps);
            SaveMemory();
        }
        Respond(packet, nullptr, 0);
        break;
    case 0x90: memcpy(answer, portInputs, 6); Respond(packet, answer, 6); break;
    case 0x91: memcpy(answer, portLatch, 6); Respond(packet, answer, 6); break;
    case 0x92: memcpy(portLatch, pl, 6); Respond(packet, nullptr, 0); break;
    case 0x93: {
        memcpy(answer, portType, 6);
        // Bytes 4 and 5 of the direction answer carry the temperature in 1/256 degrees.
        int t = (int)std::lround(temperature * 256.0);
        answer[4] = (BYTE)(t & 0xFF);
        answer[5] = (BYTE)((t >> 8) & 0xFF);
        Respond(packet, answer, 6);
        break;
    }
    case 0x94: memcpy(portType, pl, 6); Respond(packet, nullptr, 0); break;
    case 0x95: memcpy(answer, portPolarity, 6); Respond(packet, answer, 6); break;
    case 0x96: memcpy(portPolarity, pl, 6); Respond(packet, nullptr, 0); break;
    case 0x53: {
        int32_t n;
        memcpy(&n, pl, 4);
        fpgaBytes.clear();
        m_nFpgaExpected = n < 0 ? 0 : n;
        if (m_nFpgaExpected == 0) {
            m_bFpgaConfigured = true;
            m_nFpgaExpected = -1;
            Respond(packet, nullptr, 0);
        }
        break;
    }
    default:
        Respond(packet, nullptr, 0);
        break;
    }
}
