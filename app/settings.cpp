/*
 * Holds the program's colours, folders, company lines, end-of-probe offsets, default criteria,
 * column lists and logging options, and moves them to and from one versioned archive file. Load
 * reads through LoadValues (Serialize, then FixUp and Bound, which replace unusable values) and
 * keeps a snapshot of what the file held in m_pInFile. Save re-reads the file under a named mutex
 * shared by every copy of the program writing that path. It keeps the other copy's changes to any
 * value this copy left as in the snapshot, then writes and takes a new snapshot.
 * TakeEndOfProbeOffsetsFromFile applies the same rule to the offsets alone.
 */
#include "settings.h"
#include "appdatafolder.h"
#include "trace.h"
#include "instrument/tdrrecords.h"
#include <shlobj.h>
#include <cmath>
#include <cstdint>
#include <cwchar>
#include <cwctype>

namespace {
const int kDefaultOffset = 376;
const int kMinimumOffset = 30;
// An offset at or past the end of the instrument's record leaves no sample to measure.
const int kMaximumOffset = TDR_SAMPLES - 1;
const double kMaximumAutoLogDelay = 10.0;   // seconds, as the Auto Log Delay dialog allows
}  // namespace

// These are the built-in values: Bound constructs a default CSettings to find each replacement, so
// they are also what an unusable value becomes.
CSettings::CSettings()
    : m_crBackground(0x787878), m_crGrid(0xA0A0A0), m_crCriteriaBox(0x6464FF),
      m_crParameters(0x000000), m_crTrace(0x64E664), m_crLossComp(0x8CFF8C), m_crAxis(0xFFFFFF),
      m_crCursors(0xFFFFFF), m_nReserved1(-1), m_nReserved2(-1), m_strOutputFile(L"c:\\tdr.csv"),
      m_bShowEndOfProbe(0), m_defaultCriteria(0), m_nAutoAdvance(0), m_bAutoLog(0), m_nXOrigin(0),
      m_dAutoLogDelay(0.7), m_bSounds(1), m_bShowCursors(1)
{
    for (int& n : m_nEndOfProbeOffsets)
        n = kDefaultOffset;
}

CSettings::~CSettings() = default;

CString CSettings::GetPath()
{
    return CAppDataFolder::FilePath(CSIDL_APPDATA, L"PeltaScript.dat", TRUE);
}

void CSettings::Serialize(CArchive& ar)
{
    int* off = m_nEndOfProbeOffsets;
    if (ar.IsStoring()) {
        // The field order here must match the load branch, schema by schema: off[0] and off[6] sit
        // with the schema 6 fields and the other offsets with schema 14. A new field therefore
        // goes at the end, under a higher SCHEMA.
        ar << (int)SCHEMA << (DWORD)m_crBackground << (DWORD)m_crGrid << (DWORD)m_crCriteriaBox
           << (DWORD)m_crParameters << (DWORD)m_crTrace << (DWORD)m_crAxis << (DWORD)m_crLossComp
           << (DWORD)m_nReserved1 << (DWORD)m_nReserved2 << m_strOutputFile << m_strDataDir
           << m_strReportDir << m_strExportDir << m_bShowEndOfProbe << off[0] << off[6];
        m_defaultCriteria.Serialize(ar);
        for (const CString& s : m_strCompany)
            ar << s;
        ar << m_nAutoAdvance << m_bAutoLog << m_nXOrigin << m_dAutoLogDelay << m_bSounds
           << m_bShowCursors << (DWORD)m_crCursors << off[1] << off[2] << off[3] << off[4] << off[5]
           << off[7] << off[8];
        m_definitionColumns.Serialize(ar);
        m_couponColumns.Serialize(ar);
        return;
    }

    // These are cleared first, so a read that throws before the column lists leaves them FALSE,
    // and FixUp then gives those lists their defaults.
    m_bDefColumnsRead = m_bCouponColumnsRead = FALSE;
    int s = 0;
    DWORD dw = 0;
    ar >> s;
    // Below 1 no program wrote it: read as schema 1 it would drop every later field unseen,
    // and the next save would lose them.
    if (s < 1)
        AfxThrowArchiveException(CArchiveException::badSchema, ar.m_strFileName);
    // These are the six colours every schema holds, in stored order; loss compensation follows
    // from schema 3.
    DWORD* colours[] = {(DWORD*)&m_crBackground, (DWORD*)&m_crGrid, (DWORD*)&m_crCriteriaBox,
                        (DWORD*)&m_crParameters, (DWORD*)&m_crTrace, (DWORD*)&m_crAxis};
    for (DWORD* c : colours)
        ar >> *c;
    // Each later field is read only when the file's schema has it, else it takes its built-in
    // value. A schema 5 file therefore gets the default offsets, Auto Log off, origin 0 and a
    // delay of 0.7 s.
    if (s >= 3)
        ar >> dw, m_crLossComp = dw;
    else
        m_crLossComp = 0x8CFF8C;
    if (s >= 4) {
        ar >> dw, m_nReserved1 = (int)dw;
        ar >> dw, m_nReserved2 = (int)dw;
    } else {
        m_nReserved1 = m_nReserved2 = -1;
    }
    if (s >= 2)
        ar >> m_strOutputFile;
    if (s >= 5) {
        ar >> m_strDataDir >> m_strReportDir >> m_strExportDir;
    } else {
        m_strDataDir.Empty();
        m_strReportDir.Empty();
        m_strExportDir.Empty();
    }
    if (s >= 6) {
        ar >> m_bShowEndOfProbe >> off[0] >> off[6];
    } else {
        m_bShowEndOfProbe = 0;
        off[0] = off[6] = kDefaultOffset;
    }
    // Before schemas 7 and 8, the default criteria and company lines are not reset: they keep
    // whatever this object held before Serialize.
    if (s >= 7)
        m_defaultCriteria.Serialize(ar);
    if (s >= 8)
        for (CString& c : m_strCompany)
            ar >> c;
    if (s >= 9) {
        ar >> m_nAutoAdvance >> m_bAutoLog;
    } else {
        m_nAutoAdvance = 0;
        m_bAutoLog = 0;
    }
    if (s >= 10)
        ar >> m_nXOrigin;
    else
        m_nXOrigin = 0;
    if (s >= 11) {
        ar >> m_dAutoLogDelay >> m_bSounds;
    } else {
        m_dAutoLogDelay = 0.7;
        m_bSounds = 1;
    }
    if (s >= 12)
        ar >> m_bShowCursors;
    else
        m_bShowCursors = 1;
    if (s >= 13)
        ar >> dw, m_crCursors = dw;
    else
        m_crCursors = 0xFFFFFF;
    // The other seven offsets are stored after the cursor colour, in this channel order.
    for (int ch : {1, 2, 3, 4, 5, 7, 8}) {
        if (s >= 14)
            ar >> off[ch];
        else
            off[ch] = kDefaultOffset;
    }
    // Each read flag is set only after its list has been read whole, so a list cut short by a
    // throw gets its defaults in FixUp.
    if (s >= 15) {
        m_definitionColumns.Serialize(ar);
        m_bDefColumnsRead = TRUE;
        m_couponColumns.Serialize(ar);
        m_bCouponColumnsRead = TRUE;
    }
}

void CSettings::FixUp(BOOL bDefinitionColumnsRead, BOOL bCouponColumnsRead, CString* pstrReplaced)
{
    // Offsets below the minimum become the default here, before Bound runs, so Bound reports only
    // offsets above the maximum.
    for (int& n : m_nEndOfProbeOffsets)
        if (n < kMinimumOffset)
            n = kDefaultOffset;
    if (!bDefinitionColumnsRead)
        m_definitionColumns.SetDefinitionDefaults();
    if (!bCouponColumnsRead)
        m_couponColumns.SetCouponDefaults();
    CString replaced;
    // Bound runs even after a failed open, so pstrReplaced lists every replaced value as "name:
    // read (used used)".
    Bound(replaced);
    if (pstrReplaced)
        *pstrReplaced = replaced;
}

void CSettings::Bound(CString& strReplaced)
{
    // A fresh CSettings supplies every built-in value, which keeps the constructor the single
    // source of them.
    const CSettings defaults;
    auto tell = [&](LPCWSTR name, const CString& read, const CString& used) {
        strReplaced.AppendFormat(L"%s: %s (%s used)\n", name, (LPCWSTR)read, (LPCWSTR)used);
    };
    auto number = [](int n) {
        CString s;
        s.Format(L"%d", n);
        return s;
    };
    // Example: an Auto Advance read as 5 lies outside 0 to 2, so it adds "Auto Advance: 5 (0
    // used)" and becomes 0.
    auto bound = [&](LPCWSTR name, int& value, int lo, int hi, int builtIn) {
        if (value < lo || value > hi) {
            tell(name, number(value), number(builtIn));
            value = builtIn;
        }
    };

    // A colour is red, green and blue in the low three bytes; a high byte would make it a
    // palette index or the "automatic" value, which the charts do not draw.
    const struct { LPCWSTR name; COLORREF CSettings::*member; } colours[] = {
        {L"Background colour", &CSettings::m_crBackground}, {L"Grid colour", &CSettings::m_crGrid},
        {L"Criteria box colour", &CSettings::m_crCriteriaBox}, {L"Parameters colour", &CSettings::m_crParameters},
        {L"Trace colour", &CSettings::m_crTrace}, {L"Loss compensation colour", &CSettings::m_crLossComp},
        {L"Axis colour", &CSettings::m_crAxis}, {L"Cursor colour", &CSettings::m_crCursors}};
    for (const auto& c : colours) {
        COLORREF& value = this->*c.member;
        // Example: 0x01FF0000 is reported with all eight hex digits and replaced by the default
        // colour.
        if (value > 0xFFFFFF) {
            CString read, used;
            read.Format(L"0x%08X", (unsigned)value);
            used.Format(L"0x%06X", (unsigned)(defaults.*c.member));
            tell(c.name, read, used);
            value = defaults.*c.member;
        }
    }
    bound(L"Show End of Probe", m_bShowEndOfProbe, 0, 1, defaults.m_bShowEndOfProbe);
    // Offsets below the minimum are the instrument's "none found" and become the default
    // without a word; one past the record is a setting that cannot be measured with.
    for (int ch = 0; ch < NUM_CHANNELS; ++ch) {
        CString name;
        name.Format(L"End-of-probe offset of %s", ChannelNames[ch]);
        bound(name, m_nEndOfProbeOffsets[ch], kMinimumOffset, kMaximumOffset, kDefaultOffset);
    }
    // Every new definition starts from the default one: one unusable value in it and the
    // whole built-in definition is used instead.
    CString problem = m_defaultCriteria.FirstUnusableValue();
    if (!problem.IsEmpty()) {
        tell(L"Default test definition", problem, L"the built-in definition");
        m_defaultCriteria = defaults.m_defaultCriteria;
    }
    bound(L"Auto Advance", m_nAutoAdvance, 0, 2, defaults.m_nAutoAdvance);
    bound(L"Auto Log", m_bAutoLog, 0, 1, defaults.m_bAutoLog);
    bound(L"Start X-Axis From", m_nXOrigin, XORIGIN_END_OF_CABLE, XORIGIN_END_OF_PROBE, defaults.m_nXOrigin);
    // The range test is negated so that a NaN delay, which fails every comparison, is also
    // replaced.
    if (!(m_dAutoLogDelay >= 0.0 && m_dAutoLogDelay <= kMaximumAutoLogDelay)) {
        CString read, used;
        read.Format(L"%g s", m_dAutoLogDelay);
        used.Format(L"%g s", defaults.m_dAutoLogDelay);
        tell(L"Auto Log Delay", read, used);
        m_dAutoLogDelay = defaults.m_dAutoLogDelay;
    }
    bound(L"Sounds", m_bSounds, 0, 1, defaults.m_bSounds);
    bound(L"Show Cursors", m_bShowCursors, 0, 1, defaults.m_bShowCursors);
}

namespace {
template <class T>
bool Same(const T& a, const T& b)
{
    return a == b;
}
bool Same(const CCriteria& a, const CCriteria& b)
{
    // A record is the same when it is stored the same.
    auto bytes = [](const CCriteria& c) {
        // CCriteria values are compared by their archived bytes; a copy is serialized because the
        // argument is const.
        CCriteria copy = c;
        CMemFile f;
        CArchive ar(&f, CArchive::store);
        copy.Serialize(ar);
        ar.Close();
        return f.Data();
    };
    return bytes(a) == bytes(b);
}
bool Same(const CColumnList& a, const CColumnList& b)
{
    // Two column lists are the same when they hold the same ids in the same order.
    if (a.m_nCount != b.m_nCount)
        return false;
    for (int i = 0; i < a.m_nCount; ++i)
        if (a.m_nIds[i] != b.m_nIds[i])
            return false;
    return true;
}
template <class T>
void TakeIfUnchanged(T& mine, const T& base, const T& disk)
{
    // This is a three-way merge of one value: if this copy still holds what the file held at the
    // last read or write (base), it takes the file's current value (disk). A value changed here
    // wins over the file.
    if (Same(mine, base))
        mine = disk;
}

// Reading, merging and writing the file is one step for the copies of the program that share
// it (at a log-off they all end at once): each waits for the other's step to end.
class CSettingsFileLock {
public:
    explicit CSettingsFileLock(LPCWSTR lpszPath)
    {
        // The path is hashed lower-cased, so copies naming the same file in different letter case
        // wait on the same mutex.
        uint64_t h = 1469598103934665603ull;
        for (const wchar_t* p = lpszPath; *p; ++p) {
            h ^= (uint64_t)std::towlower(*p);
            h *= 1099511628211ull;
        }
        wchar_t name[64];
        swprintf(name, 64, L"PeltaScript.SettingsFile.%016llx", (unsigned long long)h);
        // The mutex is not created as owned; ownership comes from the wait. WAIT_ABANDONED, from a
        // holder that ended without releasing, also counts as owned.
        m_h = ::CreateMutexW(nullptr, FALSE, name);
        // A copy that hangs while it writes is not waited for long: the file is still
        // written whole, through its temporary file.
        m_owned = m_h != nullptr && ::WaitForSingleObject(m_h, 10000) != WAIT_TIMEOUT;
    }
    ~CSettingsFileLock()
    {
        // Only a mutex this object acquired is released; the handle is closed either way, also
        // after a timed-out wait.
        if (m_owned)
            ::ReleaseMutex(m_h);
        if (m_h != nullptr)
            ::CloseHandle(m_h);
    }
    // The lock cannot be copied: a copy would release and close the same handle twice.
    CSettingsFileLock(const CSettingsFileLock&) = delete;
    CSettingsFileLock& operator=(const CSettingsFileLock&) = delete;

private:
    HANDLE m_h = nullptr;
    bool m_owned = false;
};
}  // namespace

void CSettings::TakeUnchanged(const CSettings& base, const CSettings& disk)
{
    // Each call expands to one TakeIfUnchanged per member pointer, through a fold over the comma
    // operator.
    auto take = [&](auto... members) { (TakeIfUnchanged(this->*members, base.*members, disk.*members), ...); };
    take(&CSettings::m_crBackground, &CSettings::m_crGrid, &CSettings::m_crCriteriaBox, &CSettings::m_crParameters,
         &CSettings::m_crTrace, &CSettings::m_crLossComp, &CSettings::m_crAxis, &CSettings::m_crCursors);
    take(&CSettings::m_nReserved1, &CSettings::m_nReserved2, &CSettings::m_bShowEndOfProbe,
         &CSettings::m_nAutoAdvance, &CSettings::m_bAutoLog, &CSettings::m_nXOrigin, &CSettings::m_bSounds,
         &CSettings::m_bShowCursors);
    take(&CSettings::m_strOutputFile, &CSettings::m_strDataDir, &CSettings::m_strReportDir,
         &CSettings::m_strExportDir);
    take(&CSettings::m_dAutoLogDelay, &CSettings::m_defaultCriteria, &CSettings::m_definitionColumns,
         &CSettings::m_couponColumns);
    // Arrays are merged element by element, so changing one company line or one channel's offset
    // here still keeps the other copy's changes to the rest.
    for (int i = 0; i < COMPANY_LINES; ++i)
        TakeIfUnchanged(m_strCompany[i], base.m_strCompany[i], disk.m_strCompany[i]);
    for (int ch = 0; ch < 9; ++ch)
        TakeIfUnchanged(m_nEndOfProbeOffsets[ch], base.m_nEndOfProbeOffsets[ch], disk.m_nEndOfProbeOffsets[ch]);
}

void CSettings::RememberInFile()
{
    auto inFile = std::make_shared<CSettings>(*this);
    // The copy carries this object's own snapshot pointer; clearing it stops each snapshot holding
    // the one before, which would otherwise chain every earlier snapshot.
    inFile->m_pInFile.reset();
    m_pInFile = inFile;
}

CSettings::LoadResult CSettings::Load(LPCWSTR lpszPath, CString* pstrReplaced)
{
    const LoadResult result = LoadValues(lpszPath, pstrReplaced);
    // The snapshot is taken even when the file was missing or damaged, so a later Save merges
    // against the fixed-up values.
    RememberInFile();
    return result;
}

CSettings::LoadResult CSettings::LoadValues(LPCWSTR lpszPath, CString* pstrReplaced)
{
    m_bDefColumnsRead = m_bCouponColumnsRead = FALSE;
    CFile file;
    CFileException fe;
    if (!file.Open(lpszPath, CFile::modeRead | CFile::shareDenyWrite, &fe)) {
        FixUp(FALSE, FALSE, pstrReplaced);
        // A path that exists but cannot be opened counts as damaged; only a path whose attributes
        // cannot be read counts as noFile. Either way every value still passes through FixUp.
        return ::GetFileAttributesW(lpszPath) == INVALID_FILE_ATTRIBUTES ? noFile : damaged;
    }
    LoadResult result = loaded;
    try {
        // Values read before an exception stay and the rest keep what this object held; FixUp then
        // replaces the column lists that were not read whole.
        CArchive ar(&file, CArchive::load, 4096);
        ar.m_strFileName = lpszPath;
        Serialize(ar);
        ar.Close();
        file.Close();
    } catch (CException* e) {
        e->Delete();
        file.Abort();
        result = damaged;
    }
    FixUp(m_bDefColumnsRead, m_bCouponColumnsRead, pstrReplaced);
    return result;
}

BOOL CSettings::Save(LPCWSTR lpszPath, CString& strError)
{
    // The lock covers the re-read, the merge and the write together, so another copy's Save cannot
    // come between them.
    CSettingsFileLock lock(lpszPath);
    CSettings merged(*this);
    if (m_pInFile != nullptr) {
        CSettings now;
        // When the file cannot be read back cleanly, the merge is skipped and this copy's values
        // are written as they are.
        if (now.LoadValues(lpszPath, nullptr) == loaded)
            merged.TakeUnchanged(*m_pInFile, now);
    }
    // On failure strError is set by AfxStoreArchiveFile and the snapshot is left as it was.
    if (!AfxStoreArchiveFile(lpszPath, [&merged](CArchive& ar) { merged.Serialize(ar); }, &strError))
        return FALSE;
    // What is not written as held here is the other copy's, and stays unchanged here: a later
    // save writes it as the file holds it then.
    RememberInFile();
    return TRUE;
}

int CSettings::TakeEndOfProbeOffsetsFromFile(LPCWSTR lpszPath)
{
    // Without a snapshot, a changed offset cannot be told from an unchanged one, so none are
    // taken.
    if (m_pInFile == nullptr)
        return 0;
    CSettings now;
    {
        // The lock is held only for the read; the comparison below works in memory.
        CSettingsFileLock lock(lpszPath);
        if (now.LoadValues(lpszPath, nullptr) != loaded)
            return 0;
    }
    // A new snapshot is edited and then installed, so the snapshot object held until now is not
    // changed.
    auto inFile = std::make_shared<CSettings>(*m_pInFile);
    int taken = 0;
    for (int ch = 0; ch < 9; ++ch) {
        int& mine = m_nEndOfProbeOffsets[ch];
        // Example: channel 3 was read as 400 and not changed here, and the file now holds 420.
        // Both this value and the snapshot become 420 and the count rises; a channel changed here
        // is left alone.
        if (mine == inFile->m_nEndOfProbeOffsets[ch] && mine != now.m_nEndOfProbeOffsets[ch]) {
            mine = inFile->m_nEndOfProbeOffsets[ch] = now.m_nEndOfProbeOffsets[ch];
            ++taken;
        }
    }
    m_pInFile = inFile;
    return taken;
}
