#include "settings.h"
#include "appdatafolder.h"
#include <shlobj.h>

namespace {
const int kDefaultOffset = 376;
const int kMinimumOffset = 30;
}  // namespace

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

    m_bDefColumnsRead = m_bCouponColumnsRead = FALSE;
    int s = 0;
    DWORD dw = 0;
    ar >> s;
    DWORD* colours[] = {(DWORD*)&m_crBackground, (DWORD*)&m_crGrid, (DWORD*)&m_crCriteriaBox,
                        (DWORD*)&m_crParameters, (DWORD*)&m_crTrace, (DWORD*)&m_crAxis};
    for (DWORD* c : colours)
        ar >> *c;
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
    for (int ch : {1, 2, 3, 4, 5, 7, 8}) {
        if (s >= 14)
            ar >> off[ch];
        else
            off[ch] = kDefaultOffset;
    }
    if (s >= 15) {
        m_definitionColumns.Serialize(ar);
        m_bDefColumnsRead = TRUE;
        m_couponColumns.Serialize(ar);
        m_bCouponColumnsRead = TRUE;
    }
}

void CSettings::FixUp(BOOL bDefinitionColumnsRead, BOOL bCouponColumnsRead)
{
    for (int& n : m_nEndOfProbeOffsets)
        if (n < kMinimumOffset)
            n = kDefaultOffset;
    if (!bDefinitionColumnsRead)
        m_definitionColumns.SetDefinitionDefaults();
    if (!bCouponColumnsRead)
        m_couponColumns.SetCouponDefaults();
}

CSettings::LoadResult CSettings::Load(LPCWSTR lpszPath)
{
    m_bDefColumnsRead = m_bCouponColumnsRead = FALSE;
    CFile file;
    CFileException fe;
    if (!file.Open(lpszPath, CFile::modeRead | CFile::shareDenyWrite, &fe)) {
        FixUp(FALSE, FALSE);
        return ::GetFileAttributesW(lpszPath) == INVALID_FILE_ATTRIBUTES ? noFile : damaged;
    }
    LoadResult result = loaded;
    try {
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
    FixUp(m_bDefColumnsRead, m_bCouponColumnsRead);
    return result;
}

BOOL CSettings::Save(LPCWSTR lpszPath, CString& strError)
{
    return AfxStoreArchiveFile(lpszPath, [this](CArchive& ar) { Serialize(ar); }, &strError);
}
