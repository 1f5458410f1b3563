// The calibrations that the simulated instrument's memory file keeps: where each calibration
// set lies in the memory, the start-up calibration the simulator fits to its own model, and the
// file's record of the model each set was made for. A start-up calibration fitted to an earlier
// model reads every line off with the present one, so a file written under an earlier model is
// mended as it is taken, never read as it stands without a word.
#include "simtdrinstrument.h"
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// After the pages, the memory file records the model each calibration set was made for: this
// magic, the number of sets as a 32-bit number, then each set's start-up figures (level and Z0,
// floats) in the order of CalibrationSets.
const char kModelsMagic[8] = {'P', 'E', 'L', 'T', 'A', 'C', 'A', 'L'};
const int kHeaderMagic = 54321;

// The start-up calibrations of the models from before the file recorded them, as those
// programs wrote them: until the step of types 0 and 1 crept, a matched line read the step's
// amplitude; since, a little more, as the gain is taken while the step still creeps. Type 2's
// normalised level never changed.
const int kEarlierModels = 2;
SimStartUp EarlierStartUp(int model, int type, int channel)
{
    static const float kLevels[kEarlierModels][3][2] = {
        {{25000.0f, 21000.0f}, {25000.0f, 21000.0f}, {12500.0f, 12500.0f}},
        {{25154.0488f, 21152.5801f}, {25033.7344f, 21033.7441f}, {12500.0f, 12500.0f}},
    };
    const bool differential = channel >= 6;
    SimStartUp s;
    s.level = kLevels[model][type][differential ? 1 : 0];
    s.z0 = differential ? 100.0f : 50.0f;
    return s;
}

float FloatIn(const std::vector<BYTE>& page, int offset)
{
    float v;
    memcpy(&v, &page[(size_t)offset], 4);
    return v;
}

// A header page that holds a calibration (an erased one holds none: the program uses its
// start values).
bool Calibrated(const std::vector<BYTE>& header)
{
    int32_t magic;
    memcpy(&magic, header.data(), 4);
    return magic == kHeaderMagic;
}

bool Blank(const std::vector<BYTE>& page)
{
    for (BYTE b : page)
        if (b != 0)
            return false;
    return true;
}

std::wstring Named(const SimCalSet& set)
{
    return std::wstring(set.factory ? L"the factory calibration" : L"the calibration") + L" of channel " +
           std::to_wstring(set.channel);
}

}  // namespace

// Said where the person who runs the bench sees it (the terminal that started the program) and
// on the debug output, as the bench file's refusals are.
void CSimTdrInstrument::Tell(const std::wstring& text, bool terminal)
{
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), nullptr, 0, nullptr, nullptr);
    std::string narrow((size_t)(n > 0 ? n : 0), '\0');
    if (n > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), &narrow[0], n, nullptr, nullptr);
    ::OutputDebugStringA(narrow.c_str());
    if (terminal) {
        std::fputs(narrow.c_str(), stderr);
        std::fflush(stderr);
    }
}

std::vector<SimCalSet> CSimTdrInstrument::CalibrationSets() const
{
    std::vector<SimCalSet> sets;
    if (m_nType == 0) {
        // Page 40 holds the user sets' incident levels and Z0s (channel 0's, then channel 6's),
        // pages 41 to 44 their tables, two pages each; the factory sets lie on pages 31 to 35.
        for (bool factory : {false, true}) {
            const int header = factory ? 31 : 40;
            for (int channel : {0, 6}) {
                const int at = channel == 0 ? 4 : 12;
                sets.push_back({channel, factory, header, at, at + 4, header + (channel == 0 ? 1 : 3), 2});
            }
        }
        return sets;
    }
    // Each channel's header page holds its user set (Z0, incident level, end-of-cable count and
    // index), then its factory set; the two tables follow on a page each.
    for (int c = 0; c < 9; ++c) {
        if (!ServesChannel(c))
            continue;
        for (bool factory : {false, true}) {
            const int z0At = factory ? 20 : 4;
            sets.push_back({c, factory, 23 * c + 9, z0At + 4, z0At, 23 * c + (factory ? 11 : 10), 1});
        }
    }
    return sets;
}

SimStartUp CSimTdrInstrument::ModelStartUp(int channel) const
{
    SimStartUp s;
    s.level = (float)MatchedLevel(channel);
    s.z0 = (float)ReferenceImpedance(channel);
    return s;
}

void CSimTdrInstrument::WriteStartUp(const SimCalSet& set, const SimStartUp& figures)
{
    std::vector<BYTE>& h = Page(set.header);
    memcpy(&h[(size_t)set.levelAt], &figures.level, 4);
    memcpy(&h[(size_t)set.z0At], &figures.z0, 4);
    for (int p = set.table; p < set.table + set.tablePages; ++p)
        std::fill(Page(p).begin(), Page(p).end(), 0);
}

bool CSimTdrInstrument::HoldsStartUp(const SimCalSet& set, const SimStartUp& figures) const
{
    const std::vector<BYTE>& h = m_pages[(size_t)set.header];
    if (!Calibrated(h) || FloatIn(h, set.levelAt) != figures.level || FloatIn(h, set.z0At) != figures.z0)
        return false;
    for (int p = set.table; p < set.table + set.tablePages; ++p)
        if (!Blank(m_pages[(size_t)p]))
            return false;
    return true;
}

// What a calibration of the set consists of: its incident level, Z0 and table.
std::vector<BYTE> CSimTdrInstrument::SetBytes(const SimCalSet& set) const
{
    const std::vector<BYTE>& h = m_pages[(size_t)set.header];
    std::vector<BYTE> bytes(8 + (size_t)(set.tablePages * PageSize()));
    memcpy(&bytes[0], &h[(size_t)set.levelAt], 4);
    memcpy(&bytes[4], &h[(size_t)set.z0At], 4);
    for (int k = 0; k < set.tablePages; ++k)
        memcpy(&bytes[8 + (size_t)(k * PageSize())], m_pages[(size_t)(set.table + k)].data(), (size_t)PageSize());
    return bytes;
}

std::vector<SimStartUp> CSimTdrInstrument::RecordedModels(const BYTE* trailer, size_t bytes) const
{
    const size_t count = CalibrationSets().size();
    uint32_t n = 0;
    if (bytes != sizeof kModelsMagic + 4 + 8 * count || memcmp(trailer, kModelsMagic, sizeof kModelsMagic) != 0)
        return {};
    memcpy(&n, trailer + sizeof kModelsMagic, 4);
    if (n != count)
        return {};
    std::vector<SimStartUp> models(count);
    const BYTE* p = trailer + sizeof kModelsMagic + 4;
    for (SimStartUp& m : models) {
        memcpy(&m.level, p, 4);
        memcpy(&m.z0, p + 4, 4);
        p += 8;
    }
    return models;
}

// Every set made for an earlier model than the present one: the simulator's own start-up
// calibration is fitted again; a calibration that a user saved is kept (it is theirs), and the
// channel is named, at every start until it is saved again. `recorded` is empty for a file
// from before the models were recorded: a set that still holds the start-up calibration of an
// earlier model was made for that model, and the sets that users saved were made for the model
// of the file's start-up sets (for the earliest model when none is left: they are named rather
// than taken on trust).
void CSimTdrInstrument::MendCalibrations(std::vector<SimStartUp> recorded)
{
    const std::vector<SimCalSet> sets = CalibrationSets();
    const bool unrecorded = recorded.empty();
    std::vector<SimStartUp> models = recorded;
    if (unrecorded) {
        models.resize(sets.size());
        std::vector<bool> known(sets.size(), false);
        int fileModel = -1;
        for (size_t s = 0; s < sets.size(); ++s) {
            for (int m = kEarlierModels - 1; m >= 0 && !known[s]; --m) {
                const SimStartUp earlier = EarlierStartUp(m, m_nType, sets[s].channel);
                if (HoldsStartUp(sets[s], earlier)) {
                    models[s] = earlier;
                    known[s] = true;
                    if (fileModel < 0)
                        fileModel = m;
                }
            }
        }
        for (size_t s = 0; s < sets.size(); ++s)
            if (!known[s])
                models[s] = EarlierStartUp(fileModel < 0 ? 0 : fileModel, m_nType, sets[s].channel);
    }
    bool mended = false;
    for (size_t s = 0; s < sets.size(); ++s) {
        const SimStartUp present = ModelStartUp(sets[s].channel);
        if (models[s] == present || !Calibrated(m_pages[(size_t)sets[s].header]))
            continue;
        const std::wstring head = L"simulated instrument: " + m_memoryFile + L": " + Named(sets[s]) +
                                  L" was made for an earlier model of the simulated instrument";
        if (HoldsStartUp(sets[s], models[s])) {
            WriteStartUp(sets[s], present);
            models[s] = present;
            mended = true;
            Tell(head + L": the simulator's start-up calibration, fitted to the present model\n", false);
        } else {
            Tell(head + L" and may read lines off with this one: calibrate channel " +
                     std::to_wstring(sets[s].channel) + L" again" +
                     (sets[s].factory ? L" and save it as its factory calibration" : L"") + L"\n",
                 true);
        }
    }
    NoteSetsTaken(models);
    if (mended || unrecorded)
        SaveMemory();
}

void CSimTdrInstrument::NoteSetsTaken(const std::vector<SimStartUp>& models)
{
    m_setsAsTaken.clear();
    for (const SimCalSet& set : CalibrationSets())
        m_setsAsTaken.push_back(SetBytes(set));
    m_setModelsAsTaken = models;
}

// A set as it was taken was made for the model recorded for it; one written since (a user's
// calibration saved, a factory set stored) for the present model.
void CSimTdrInstrument::AppendModels(std::vector<BYTE>& file)
{
    const std::vector<SimCalSet> sets = CalibrationSets();
    file.insert(file.end(), kModelsMagic, kModelsMagic + sizeof kModelsMagic);
    const uint32_t count = (uint32_t)sets.size();
    file.insert(file.end(), (const BYTE*)&count, (const BYTE*)&count + 4);
    for (size_t s = 0; s < sets.size(); ++s) {
        const bool asTaken = s < m_setsAsTaken.size() && s < m_setModelsAsTaken.size() &&
                             SetBytes(sets[s]) == m_setsAsTaken[s];
        const SimStartUp m = asTaken ? m_setModelsAsTaken[s] : ModelStartUp(sets[s].channel);
        file.insert(file.end(), (const BYTE*)&m.level, (const BYTE*)&m.level + 4);
        file.insert(file.end(), (const BYTE*)&m.z0, (const BYTE*)&m.z0 + 4);
    }
}
