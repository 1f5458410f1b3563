#include "peltascriptdoc.h"
#include "boarddlg.h"
#include "mainfrm.h"
#include "resource.h"
#include "appdatafolder.h"
#include <shlobj.h>
#include <map>
#include <vector>
#include <algorithm>
#include <memory>

namespace {

// A Windows program file starts with the letters "MZ": its first four bytes read as a number
// whose low half is theirs.
bool IsProgramStart(int schema)
{
    return (schema & 0xFFFF) == ('M' | 'Z' << 8);
}

template <class T>
T** LastLink(T** link)
{
    while (*link)
        link = &(*link)->m_pNext;
    return link;
}

// An entry made from its record. A logged trace is built from it directly: a new trace's
// time stamp would only be overwritten.
std::unique_ptr<CTraceDef> ReadEntry(CArchive& ar, CTraceDef*)
{
    std::unique_ptr<CTraceDef> entry(new CTraceDef);
    entry->Serialize(ar);
    return entry;
}

std::unique_ptr<ZTrace> ReadEntry(CArchive& ar, ZTrace*)
{
    return std::unique_ptr<ZTrace>(new ZTrace(ar));
}

// Entries while the int32 before each is 1, each linked at *tail as it is read and then
// settled (its values that cannot be used put right) while what it holds is still fresh in
// the processor's cache: a second walk over every point of a year of logged coupons after
// reading would cost as much again. The list ends at a 0. Every writer puts 1 before each
// entry, so any other number is a list that was damaged or read out of step.
template <class T, class Settle>
void ReadList(CArchive& ar, T** tail, LPCWSTR lpszList, Settle settle)
{
    int more = 0;
    for (ar >> more; more != 0; ar >> more) {
        if (more != 1)
            AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName,
                                     CString(L"holds a broken list of ") + lpszList);
        std::unique_ptr<T> entry = ReadEntry(ar, (T*)nullptr);
        entry->m_pNext = nullptr;
        settle(*entry);
        *tail = entry.release();
        tail = &(*tail)->m_pNext;
    }
}

// What reading put right, gathered entry by entry: one line per value replaced (logged traces
// named one by one up to a screenful, the rest counted), then what became of their verdicts.
class RepairNotes {
public:
    void Definition(CTraceDef& d)
    {
        std::vector<CCriteria::Repair> repairs;
        d.RepairUnusableValues(repairs);
        Add(L"Definition \"" + d.m_criteria.m_strName + L"\"", repairs);
    }

    void LoggedTrace(ZTrace& t)
    {
        const BYTE wasPass = t.m_bPass;
        std::vector<CCriteria::Repair> repairs;
        bool rejudged = false;
        if (t.RepairUnusableValues(repairs, &rejudged) == 0)
            return;
        if (rejudged)
            m_rejudged++;
        else if (wasPass && !t.m_bPass)
            m_withdrawn++;
        if (m_traces++ < kNamed)
            Add(L"Logged trace \"" + t.m_strName + L"\" of serial \"" + t.m_strSerial + L"\"", repairs);
    }

    CString Text() const
    {
        CString lines = m_lines;
        if (m_traces == 1)
            lines += L"One logged trace held such values; they were replaced the same way.\n";
        else if (m_traces > 1)
            lines.AppendFormat(L"%d logged traces held such values; they were replaced the same way.\n", m_traces);
        if (m_withdrawn > 0)
            lines.AppendFormat(L"%d logged PASS verdict%s rested on a value that cannot be used and now read%s FAIL.\n",
                               m_withdrawn, m_withdrawn == 1 ? L"" : L"s", m_withdrawn == 1 ? L"s" : L"");
        if (m_rejudged > 0)
            lines.AppendFormat(L"%d logged verdict%s did not follow from the trace's own values and limits and now "
                               L"read%s as they give.\n",
                               m_rejudged, m_rejudged == 1 ? L"" : L"s", m_rejudged == 1 ? L"s" : L"");
        return lines;
    }

private:
    static const int kNamed = 10;

    void Add(const CString& what, const std::vector<CCriteria::Repair>& repairs)
    {
        for (const CCriteria::Repair& r : repairs)
            m_lines.AppendFormat(L"%s: %s.\n", (LPCWSTR)what, (LPCWSTR)r.Text());
    }

    CString m_lines;
    int m_traces = 0, m_withdrawn = 0, m_rejudged = 0;
};

}  // namespace

IMPLEMENT_DYNCREATE(CPeltaDoc, CDocument)

BEGIN_MESSAGE_MAP(CPeltaDoc, CDocument)
    ON_COMMAND(ID_CREATE_REPORT_FULL, &CPeltaDoc::OnCreateReportFull)
    ON_COMMAND(ID_CREATE_REPORT_INCREMENTAL, &CPeltaDoc::OnCreateReportIncremental)
    ON_UPDATE_COMMAND_UI(ID_CREATE_REPORT_FULL, &CPeltaDoc::OnUpdateCreateReport)
    ON_UPDATE_COMMAND_UI(ID_CREATE_REPORT_INCREMENTAL, &CPeltaDoc::OnUpdateCreateReport)
END_MESSAGE_MAP()

CPeltaDoc::CPeltaDoc() : m_pTraces(nullptr), m_pDefinitions(nullptr), m_pUndo(nullptr)
{
    ResetValues();
}

CPeltaDoc::~CPeltaDoc()
{
    DeleteContents();
}

void CPeltaDoc::ResetValues()
{
    m_strLastOperator.Empty();
    m_strNextSerial.Empty();
    m_bSerialSetByHand = 0;
    m_strCustomer.Empty();
    m_strBoardType.Empty();
    m_strPartNumber.Empty();
    m_strRevisionNumber.Empty();
    m_strNotes.Empty();
    m_strJobNumber.Empty();
    m_strWorkOrder.Empty();
    m_nNextDefinitionID = 0;
    m_nNextCouponID = 0;
    m_nReportFilter = 0;
    m_nSortOrder = 0;
}

void CPeltaDoc::DeleteContents()
{
    while (m_pDefinitions) {
        CTraceDef* next = m_pDefinitions->m_pNext;
        delete m_pDefinitions;
        m_pDefinitions = next;
    }
    while (m_pTraces) {
        ZTrace* next = m_pTraces->m_pNext;
        delete m_pTraces;
        m_pTraces = next;
    }
    FreeUndoList();
    ResetValues();
    m_strRepairs.Empty();
}

BOOL CPeltaDoc::OnNewDocument()
{
    return CDocument::OnNewDocument();
}

BOOL CPeltaDoc::OnOpenDocument(LPCTSTR lpszPathName)
{
    WIN32_FILE_ATTRIBUTE_DATA info;
    if (::GetFileAttributesExW(lpszPathName, GetFileExInfoStandard, &info) &&
        info.nFileSizeLow == 0 && info.nFileSizeHigh == 0) {
        CArchiveException e(CArchiveException::endOfFile, lpszPathName);
        ReportSaveLoadException(lpszPathName, &e, FALSE, 0);
        DeleteContents();
        return FALSE;
    }
    if (!CDocument::OnOpenDocument(lpszPathName))
        return FALSE;
    if (!m_strRepairs.IsEmpty()) {
        SetModifiedFlag();
        AfxMessageBox(RepairMessage(lpszPathName), MB_OK | MB_ICONEXCLAMATION);
    }
    return TRUE;
}

BOOL CPeltaDoc::DoSave(LPCTSTR lpszPathName, BOOL bReplace)
{
    CString newName = lpszPathName ? lpszPathName : L"";
    if (newName.IsEmpty()) {
        CFileDialog dlg(FALSE, L"tds", GetTitle(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                        L"PeltaScript Files (*.tds)|*.tds|All Files (*.*)|*.*||");
        // The data directory; with none set, where this document's file belongs (its own
        // folder, or the documents folder), never the folder the program was started in.
        CMainFrame* pFrame = DYNAMIC_DOWNCAST(CMainFrame, AfxGetMainWnd());
        const CString folder = SaveFolder(pFrame != nullptr ? pFrame->m_strDataDir : CString());
        if (!folder.IsEmpty())
            dlg.m_ofn.lpstrInitialDir = folder;
        if (dlg.DoModal() != IDOK)
            return FALSE;
        newName = dlg.GetPathName();
    }
    CWaitCursor wait;
    // OnSaveDocument reports a failure itself; the temporary file it wrote is gone and an
    // existing file of that name was never touched, so nothing is deleted here.
    if (!OnSaveDocument(newName))
        return FALSE;
    if (bReplace)
        SetPathName(newName);
    return TRUE;
}

int CPeltaDoc::UnloggedTraceCount() const
{
    int n = 0;
    for (const CTraceDef* p = m_pDefinitions; p != nullptr; p = p->m_pNext)
        if (p->m_nCouponRow >= 0)
            n++;
    return n;
}

BOOL CPeltaDoc::SaveModified()
{
    // The current coupon lives in the open document only (the file keeps logged coupons):
    // closing before it is logged says what goes, and the operator may stay to log it. Asked
    // before saving, so that staying leaves nothing half done.
    const int n = UnloggedTraceCount();
    if (n > 0) {
        CString name = GetPathName().IsEmpty() ? GetTitle() : GetPathName(), text;
        text.Format(L"The current coupon holds %d accepted trace%s that %s not been logged. Only logged coupons are "
                    L"kept with \"%s\": closing it loses %s.\n\nOK closes it without %s. Cancel keeps it open, so "
                    L"that Log Coupon Data can log the coupon.",
                    n, n == 1 ? L"" : L"s", n == 1 ? L"has" : L"have", (LPCWSTR)name, n == 1 ? L"it" : L"them",
                    n == 1 ? L"it" : L"them");
        if (AfxMessageBox(text, MB_OKCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDOK)
            return FALSE;
    }
    return CDocument::SaveModified();
}

BOOL CPeltaDoc::EditBoardDetails(CWnd* pParent)
{
    CBoardDlg dlg(pParent);
    dlg.m_strCustomer = m_strCustomer;
    dlg.m_strBoardType = m_strBoardType;
    dlg.m_strPartNumber = m_strPartNumber;
    dlg.m_strRevisionNumber = m_strRevisionNumber;
    dlg.m_strNotes = m_strNotes;
    dlg.m_strJobNumber = m_strJobNumber;
    dlg.m_strWorkOrder = m_strWorkOrder;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    const CString details[7] = {dlg.m_strCustomer, dlg.m_strBoardType, dlg.m_strPartNumber,
                                dlg.m_strRevisionNumber, dlg.m_strNotes, dlg.m_strJobNumber,
                                dlg.m_strWorkOrder};
    SetBoardDetails(details);
    return TRUE;
}

void CPeltaDoc::AppendDefinition(CTraceDef* pDef)
{
    pDef->m_pNext = nullptr;
    *LastLink(&m_pDefinitions) = pDef;
}

void CPeltaDoc::AppendTrace(ZTrace* pTrace)
{
    pTrace->m_pNext = nullptr;
    *LastLink(&m_pTraces) = pTrace;
}

void CPeltaDoc::AppendTraces(const std::vector<ZTrace*>& traces)
{
    ZTrace** link = LastLink(&m_pTraces);
    for (ZTrace* t : traces) {
        t->m_pNext = nullptr;
        *link = t;
        link = &t->m_pNext;
    }
}

void CPeltaDoc::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << (int)SCHEMA << (int)0 << (int)0 << m_strNextSerial << m_strCustomer << m_strBoardType
           << m_strPartNumber << m_strRevisionNumber << m_strNotes << m_nNextDefinitionID
           << m_nNextCouponID << m_nReportFilter << m_nSortOrder << m_strJobNumber << m_strWorkOrder;
        for (CTraceDef* d = m_pDefinitions; d; d = d->m_pNext) {
            ar << (int)1;
            d->Serialize(ar);
        }
        ar << (int)0;
        for (ZTrace* t = m_pTraces; t; t = t->m_pNext) {
            ar << (int)1;
            t->Serialize(ar);
        }
        ar << (int)0;
        return;
    }

    // Any schema number of a document is read, however high: a later program's file as the
    // newest schema this one knows, with its fields as far as they go. Schemas count the
    // layout's revisions from 1, so a first number of 0 or below is no document at all (a
    // file of zeros): said so before its bytes are read as lists, where it would look like a
    // damaged document. A higher number than ours cannot tell a later program's file from
    // another file (a program, a text): what follows it does. Every program that wrote
    // ".tds" files wrote two reserved zeros and a UTF-16 text after it; a file that fails to
    // read without them is no document, one with them a later program's in another layout
    // (or a damaged one). Either way it is refused whole, and left as it is.
    // Every program that wrote ".tds" files wrote its texts in UTF-16: a text of 8-bit
    // characters is a damaged length marker, whose length would swallow fields after it (a
    // whole definition, leaving the rest of the file in step).
    ar.m_bUnicodeStringsOnly = TRUE;
    int schema = 0;
    ar >> schema;
    if (schema < 1)
        AfxThrowArchiveException(CArchiveException::badSchema, ar.m_strFileName, L"is not a PeltaScript document");
    bool bDocumentStart = false;
    try {
        ReadBody(ar, schema, bDocumentStart);
    } catch (CArchiveException* e) {
        if (schema <= SCHEMA)
            throw;
        CString reason;
        if (IsProgramStart(schema) && !bDocumentStart)
            reason = L"is a program, not a PeltaScript document";
        else if (!bDocumentStart)
            reason = L"is not a PeltaScript document";
        else
            reason.Format(L"is a document of a later program (schema %d) in a layout this program cannot read: it %s",
                          schema, (LPCWSTR)e->GetReason());
        e->Delete();
        AfxThrowArchiveException(CArchiveException::badSchema, ar.m_strFileName, reason);
    }
}

void CPeltaDoc::ReadBody(CArchive& ar, int schema, bool& bDocumentStart)
{
    int reserved = 0, reserved2 = 0;
    ar >> reserved;
    if (schema >= 2) {
        ar >> reserved2 >> m_strNextSerial;
        m_bSerialSetByHand = 0;
    } else {
        m_strNextSerial = L"0";
    }
    bDocumentStart = schema == 1 ? reserved == 0 : reserved == 0 && reserved2 == 0;
    if (schema >= 3)
        ar >> m_strCustomer >> m_strBoardType >> m_strPartNumber >> m_strRevisionNumber;
    if (schema >= 4)
        ar >> m_strNotes;
    if (schema >= 5)
        ar >> m_nNextDefinitionID >> m_nNextCouponID;
    if (schema >= 6)
        ar >> m_nReportFilter >> m_nSortOrder;
    if (schema >= 7)
        ar >> m_strJobNumber >> m_strWorkOrder;

    // Each list is read onto its end, which is kept as reading goes: the file order holds and
    // no entry walks the list. Every entry is put right as it is read (see RepairNotes).
    RepairNotes notes;
    ReadList(ar, LastLink(&m_pDefinitions), L"definitions", [&](CTraceDef& d) { notes.Definition(d); });
    ReadList(ar, LastLink(&m_pTraces), L"logged traces", [&](ZTrace& t) { notes.LoggedTrace(t); });
    // The file ends where its lists end. Bytes after them mean that a count or a marker was
    // damaged and the lists ended early: what was read is not the whole document, and a
    // save would make the loss permanent.
    if (const ULONGLONG left = ar.BytesLeft()) {
        CString reason;
        reason.Format(L"goes on for %llu byte%s after the end of its lists", (unsigned long long)left,
                      left == 1 ? L"" : L"s");
        AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName, reason);
    }
    m_strRepairs = notes.Text();
    // From the verdicts as they now stand.
    UpdateCouponResults();
}

CString CPeltaDoc::RepairMessage(LPCWSTR lpszPath) const
{
    if (m_strRepairs.IsEmpty())
        return CString();
    CString message;
    message.Format(L"Some values in \"%s\" cannot be used or disagree with each other:\n\n%s\nThe file itself stays as it "
                   L"is until the document is saved.",
                   lpszPath, (LPCWSTR)m_strRepairs);
    return message;
}

CString CPeltaDoc::SaveFolder(const CString& strDir) const
{
    // An empty directory is no choice of folder: left so, the dialog would open at the root
    // of the drive (or wherever the last dialog of the process was).
    if (!strDir.IsEmpty())
        return strDir;
    const CString path = GetPathName();
    const int slash = path.ReverseFind(L'\\');
    if (slash > 0)
        return path.Left(slash);
    return CAppDataFolder::Folder(CSIDL_PERSONAL);
}

CString CPeltaDoc::ProposeFilePath(const CString& strDir, LPCWSTR lpszExtension) const
{
    CString strBase = GetTitle();
    int nCut = strBase.Find(L".tds");
    if (nCut < 0)
        nCut = strBase.Find(L".TDS");
    if (nCut >= 0)
        strBase = strBase.Left(nCut);

    CString strFolder = strDir;
    if (strFolder.IsEmpty() || strFolder.Right(1) != L"\\")
        strFolder += L"\\";

    CString strPath;
    strPath.Format(L"%s%s.%s", (LPCWSTR)strFolder, (LPCWSTR)strBase, lpszExtension);
    for (int n = 1; FileExists(strPath); ++n)
        strPath.Format(L"%s%s-%d.%s", (LPCWSTR)strFolder, (LPCWSTR)strBase, n, lpszExtension);
    return strPath;
}

BOOL CPeltaDoc::ReadFile(LPCWSTR lpszPath, CString& strError)
{
    DeleteContents();
    CFile file;
    CFileException fe;
    if (!file.Open(lpszPath, CFile::modeRead | CFile::shareDenyWrite, &fe)) {
        strError = fe.GetMessageText();
        return FALSE;
    }
    try {
        CArchive ar(&file, CArchive::load);
        ar.m_strFileName = lpszPath;
        Serialize(ar);
        ar.Close();
        file.Close();
    } catch (CException* e) {
        strError = e->GetMessageText();
        e->Delete();
        file.Abort();
        DeleteContents();
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CPeltaDoc::WriteFile(LPCWSTR lpszPath, CString& strError)
{
    if (!AfxStoreArchiveFile(lpszPath, [this](CArchive& ar) { Serialize(ar); }, &strError))
        return FALSE;
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CPeltaDoc::UpdateCouponResults()
{
    // Judged per coupon ID over the whole list, so that the verdict does not depend on the
    // order the coupon list happens to be sorted in.
    std::map<int, BYTE> pass;
    for (ZTrace* t = m_pTraces; t; t = t->m_pNext) {
        BYTE ok = (t->m_dAverage > 0.0 && t->m_bPass) ? 1 : 0;
        auto it = pass.find(t->m_nCouponID);
        if (it == pass.end())
            pass.emplace(t->m_nCouponID, ok);
        else
            it->second = (BYTE)(it->second & ok);
    }
    for (ZTrace* t = m_pTraces; t; t = t->m_pNext)
        t->m_bCouponPass = pass[t->m_nCouponID];
}

void CPeltaDoc::SortLoggedTraces()
{
    if (m_nSortOrder < SORT_TIME || m_nSortOrder > SORT_PASS_FAIL)
        return;
    std::vector<ZTrace*> v;
    for (ZTrace* t = m_pTraces; t; t = t->m_pNext)
        v.push_back(t);
    const int order = m_nSortOrder;
    const auto before = [order](const ZTrace* a, const ZTrace* b) {
        switch (order) {
        case SORT_TIME: return a->m_time < b->m_time;
        case SORT_SERIAL: return a->m_strSerial.Compare(b->m_strSerial) < 0;
        case SORT_LAYER: return a->m_criteria.m_strLayer.Compare(b->m_criteria.m_strLayer) < 0;
        default: return a->m_bPass && !b->m_bPass;
        }
    };
    // Every fill of the coupon list sorts: traces already in order (the usual case, logged
    // ones come last and newest) are left as they are at the cost of one look at each.
    if (std::is_sorted(v.begin(), v.end(), before))
        return;
    std::stable_sort(v.begin(), v.end(), before);
    m_pTraces = nullptr;
    for (size_t i = v.size(); i-- > 0;) {
        v[i]->m_pNext = m_pTraces;
        m_pTraces = v[i];
    }
}

void CPeltaDoc::PushUndo(CTraceDef* pDefinition, ZTrace* pTrace, BYTE bSameGroup)
{
    CUndoEntry* e = new CUndoEntry;
    if (pDefinition)
        e->m_pDefinition = pDefinition;
    else
        e->m_pTrace = pTrace;
    if (bSameGroup)
        e->m_pSameGroup = m_pUndo;
    else
        e->m_pPrevGroup = m_pUndo;
    m_pUndo = e;
}

void CPeltaDoc::FreeUndoList()
{
    while (m_pUndo) {
        CUndoEntry* e = m_pUndo;
        m_pUndo = e->m_pSameGroup ? e->m_pSameGroup : e->m_pPrevGroup;
        delete e->m_pDefinition;
        delete e->m_pTrace;
        delete e;
    }
}

BOOL CPeltaDoc::FileExists(LPCWSTR lpszPath)
{
    return ::GetFileAttributesW(lpszPath) != INVALID_FILE_ATTRIBUTES;
}

void CPeltaDoc::GetBoardDetails(CString details[7]) const
{
    details[0] = m_strCustomer;
    details[1] = m_strBoardType;
    details[2] = m_strPartNumber;
    details[3] = m_strRevisionNumber;
    details[4] = m_strNotes;
    details[5] = m_strJobNumber;
    details[6] = m_strWorkOrder;
}

BOOL CPeltaDoc::SetBoardDetails(const CString details[7])
{
    CString* fields[7] = {&m_strCustomer, &m_strBoardType, &m_strPartNumber, &m_strRevisionNumber,
                          &m_strNotes, &m_strJobNumber, &m_strWorkOrder};
    BOOL changed = FALSE;
    for (int i = 0; i < 7; ++i) {
        if (*fields[i] != details[i]) {
            *fields[i] = details[i];
            changed = TRUE;
        }
    }
    if (changed)
        SetModifiedFlag();
    return changed;
}

int CPeltaDoc::SetCouponDetails(int nCouponID, LPCWSTR lpszSerial, LPCWSTR lpszOperator)
{
    int n = 0;
    BOOL changed = FALSE;
    for (ZTrace* t = m_pTraces; t; t = t->m_pNext) {
        if (t->m_nCouponID != nCouponID)
            continue;
        ++n;
        if (t->m_strSerial != lpszSerial || t->m_strOperator != lpszOperator) {
            t->m_strSerial = lpszSerial;
            t->m_strOperator = lpszOperator;
            changed = TRUE;
        }
    }
    if (changed)
        SetModifiedFlag();
    return n;
}
