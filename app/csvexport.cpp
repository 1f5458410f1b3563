#include "csvexport.h"
#include "peltascriptdoc.h"
#include "columnlist.h"
#include "settings.h"
#include <algorithm>
#include <vector>

std::string CCsvExport::ToAnsi(const CString& piece)
{
    int nLen = piece.GetLength();
    if (nLen == 0)
        return std::string();
    int nBytes = ::WideCharToMultiByte(CP_ACP, WC_COMPOSITECHECK, piece, nLen, nullptr, 0, nullptr, nullptr);
    if (nBytes <= 0)
        return std::string();
    std::string out((size_t)nBytes, '\0');
    ::WideCharToMultiByte(CP_ACP, WC_COMPOSITECHECK, piece, nLen, &out[0], nBytes, nullptr, nullptr);
    return out;
}

namespace {

void BoardHeader(std::string& out, const CPeltaDoc& doc, const CTime& now)
{
    CString s;
    s.Format(L"Customer,%s\nBoard Type,%s\nPart Number,%s\nRevision Number, %s\nJob Number, %s\n"
             L" Work Order #, %s\nDate,\"%s\"\nData File,%s\n\n",
             (LPCWSTR)doc.m_strCustomer, (LPCWSTR)doc.m_strBoardType, (LPCWSTR)doc.m_strPartNumber,
             (LPCWSTR)doc.m_strRevisionNumber, (LPCWSTR)doc.m_strJobNumber, (LPCWSTR)doc.m_strWorkOrder,
             (LPCWSTR)now.Format(L"%#c"), (LPCWSTR)doc.GetPathName());
    out += CCsvExport::ToAnsi(s);
}

std::string ColumnsLayout(const CPeltaDoc& doc, const CColumnList& columns, BOOL bDefinitions)
{
    std::string out;
    CString line;
    for (int i = 0; i < columns.m_nCount; ++i) {
        int nId = columns.m_nIds[i];
        if (i)
            line += L",";
        if (nId >= 0 && nId < NUM_COLUMNS)
            line += ColumnTable[nId].m_pszTitle;
    }
    line += L"\n";
    out += CCsvExport::ToAnsi(line);

    auto row = [&](const ZTrace* pTrace) {
        CString text, rowText;
        for (int i = 0; i < columns.m_nCount; ++i) {
            if (i)
                rowText += L",";
            CColumnList::FormatCell(&doc, text, columns.m_nIds[i], pTrace);
            rowText += text;
        }
        rowText += L"\n";
        out += CCsvExport::ToAnsi(rowText);
    };
    if (bDefinitions) {
        for (const CTraceDef* d = doc.m_pDefinitions; d; d = d->m_pNext)
            row(&d->m_trace);
    } else {
        for (const ZTrace* t = doc.m_pTraces; t; t = t->m_pNext)
            row(t);
    }
    return out;
}

}  // namespace

std::string CCsvExport::BuildDefinitions(const CPeltaDoc& doc, const CColumnList& columns)
{
    return ColumnsLayout(doc, columns, TRUE);
}

std::string CCsvExport::BuildColumns(const CPeltaDoc& doc, const CColumnList& columns)
{
    return ColumnsLayout(doc, columns, FALSE);
}

std::string CCsvExport::BuildSummary(const CPeltaDoc& doc, int mode, const CTime& now)
{
    std::string out;
    BoardHeader(out, doc, now);
    CString s;
    if (mode == 1) {
        out += ToAnsi(L"Trace Name,Result,Average,Serial #,Time/Date,Max Val,Min Val,Std Dev,Operator\n");
        for (const ZTrace* t = doc.m_pTraces; t; t = t->m_pNext) {
            if (t->m_dAverage > 0.0)
                s.Format(L"%s, %s, %.2lf, %s, %s, %.2lf, %.2lf, %.2lf, %s\n", (LPCWSTR)t->m_strName,
                         t->m_bPass ? L"PASS" : L"FAIL", t->m_dAverage, (LPCWSTR)t->m_strSerial,
                         (LPCWSTR)t->m_strDate, t->m_dMax, t->m_dMin, t->m_dStdDev, (LPCWSTR)t->m_strOperator);
            else
                s.Format(L"%s, Untested, , %s, %s, , , , %s\n", (LPCWSTR)t->m_strName, (LPCWSTR)t->m_strSerial,
                         (LPCWSTR)t->m_strDate, (LPCWSTR)t->m_strOperator);
            out += ToAnsi(s);
        }
    } else {
        out += ToAnsi(L"Definition Name,Impedance,Error,Start Pos,End Pos,Type,Pass On\n");
        for (const CTraceDef* d = doc.m_pDefinitions; d; d = d->m_pNext) {
            const CCriteria& c = d->m_criteria;
            CString tol;
            c.FormatTolerance(tol);
            s.Format(L"%s, %.2lf, %s, %.2lf, %.2lf, %s, %s\n", (LPCWSTR)c.m_strName, c.m_dTarget, (LPCWSTR)tol,
                     c.m_dStart, c.m_dEnd, c.m_bDifferential ? L"Differential" : L"Single Ended",
                     c.m_bPassOnAverage ? L"Average" : L"Max/Min");
            out += ToAnsi(s);
        }
    }
    return out;
}

std::string CCsvExport::BuildBrief(const CPeltaDoc& doc, const CTime& now)
{
    std::string out;
    BoardHeader(out, doc, now);

    std::vector<const CTraceDef*> defs;
    CString line = L"Serial Number:";
    for (const CTraceDef* d = doc.m_pDefinitions; d; d = d->m_pNext) {
        defs.push_back(d);
        line += L",";
        line += d->m_criteria.m_strName;
    }
    line += L"\n";
    out += ToAnsi(line);

    // The traces in serial order, as the document's serial sort orders them.
    std::vector<const ZTrace*> traces;
    for (const ZTrace* t = doc.m_pTraces; t; t = t->m_pNext)
        traces.push_back(t);
    std::stable_sort(traces.begin(), traces.end(), [](const ZTrace* a, const ZTrace* b) {
        return a->m_strSerial.Compare(b->m_strSerial) < 0;
    });

    std::vector<CString> cells(defs.size());
    for (size_t i = 0; i < traces.size();) {
        const CString& serial = traces[i]->m_strSerial;
        for (CString& c : cells)
            c.Empty();
        size_t j = i;
        for (; j < traces.size() && traces[j]->m_strSerial == serial; ++j) {
            for (size_t k = 0; k < defs.size(); ++k)
                if (defs[k]->m_criteria.m_nID == traces[j]->m_criteria.m_nID)
                    cells[k].Format(L"%.2lf", traces[j]->m_dAverage);
        }
        line = serial;
        for (const CString& c : cells) {
            line += L",";
            line += c;
        }
        line += L"\n";
        out += ToAnsi(line);
        i = j;
    }
    return out;
}

std::string CCsvExport::BuildComplete(const CPeltaDoc& doc)
{
    std::string out;
    int nNext = 0;
    for (const ZTrace* t = doc.m_pTraces; t; t = t->m_pNext)
        nNext = std::max(nNext, t->m_nCouponID + 1);
    CString s;
    s.Format(L"Version,4.x,Next ID,%d\n", nNext);
    out += ToAnsi(s);

    static const LPCWSTR header[] = {
        L"Index,Station,Description,Nominal Ohms,Layer,Tol+,Tol-,Vp,Loss Comp,Method,Differential,Horizontal,",
        L"Range,Probe Length,Test From,Test To,Result,Average,SD,Max Ohms,Min Ohms,Odd Mode,Even Mode,Barcode,",
        L"Board Serial,Date Code,Operator,Job Number,Date(d/m/y),Time,Customer,Board Type,Part Number,",
        L"User Field 1(unused),User Field 2(unused),User Field 3(unused),User Field 4(unused),",
        L"Revision Number,Instrument Serial,Channel,Side,Group,Spread Z,[Zs],Unbalanced Limit,Unbalance,Prob ID,",
        L"Loss Comp Start,XTalk,Valid Cal,Instrument,Crosstalk Limit,Crosstalk Test,Coupon Length,Instrument Class,SPC1,SPC2\n",
    };
    for (LPCWSTR piece : header)
        out += ToAnsi(piece);

    for (const ZTrace* t = doc.m_pTraces; t; t = t->m_pNext) {
        const CCriteria& c = t->m_criteria;
        double f = c.UnitFactor();
        s.Format(L"%d, ,%s,%.2lf,%s,%.2lf,%.2lf,%.2lf,%.4lf Ohms per Inch,1,1,1,", t->m_nCouponID,
                 (LPCWSTR)c.m_strName, c.m_dTarget, (LPCWSTR)c.m_strLayer, c.m_dMax - c.m_dTarget,
                 c.m_dTarget - c.m_dMin, 1.0 / (c.m_dSamplesPerInch * 0.021), c.m_dLossSlope);
        out += ToAnsi(s);
        s.Format(L"2,6.0 in,%.2lf %s,%.2lf %s,%d,%.2lf,%.2lf,%.2lf,%.2lf, , , ,", f * c.m_dStart,
                 UnitAbbrev(c.m_nUnits), f * c.m_dEnd, UnitAbbrev(c.m_nUnits), t->m_bPass ? 1 : 0,
                 t->m_dAverage, t->m_dStdDev, t->m_dMax, t->m_dMin);
        out += ToAnsi(s);
        s.Format(L"%s, ,%s,%s,%s,%s,%s,%s,%s, , , , , , , , , , , , , , ,%.2lf, ,1,Korvane TDR,-1,0,0,0,0,0\n",
                 (LPCWSTR)t->m_strSerial, (LPCWSTR)t->m_strOperator, (LPCWSTR)doc.m_strJobNumber,
                 (LPCWSTR)t->m_time.Format(L"%m/%d/%y"), (LPCWSTR)t->m_time.Format(L"%X"),
                 (LPCWSTR)doc.m_strCustomer, (LPCWSTR)doc.m_strBoardType, (LPCWSTR)doc.m_strPartNumber,
                 c.m_dLossStart);
        out += ToAnsi(s);
    }
    return out;
}

std::string CCsvExport::Build(const CPeltaDoc& doc, const CSettings& settings, int nLayout, const CTime& now)
{
    switch (nLayout) {
    case layoutDefinitions: return BuildDefinitions(doc, settings.m_definitionColumns);
    case layoutSummary: return BuildSummary(doc, 1, now);
    case layoutBrief: return BuildBrief(doc, now);
    case layoutComplete: return BuildComplete(doc);
    default: return BuildColumns(doc, settings.m_couponColumns);
    }
}

BOOL CCsvExport::WriteFile(LPCWSTR lpszPath, const std::string& bytes, CString& strError)
{
    CMirrorFile file;
    CFileException fe;
    if (!file.Open(lpszPath, CFile::modeCreate | CFile::modeWrite, &fe)) {
        strError.Format(L"The export file %s could not be created.", lpszPath);
        return FALSE;
    }
    try {
        if (!bytes.empty())
            file.Write(bytes.data(), (UINT)bytes.size());
        file.Close();
    } catch (CFileException* e) {
        e->Delete();
        file.Abort();
        strError.Format(L"The export file %s could not be written.", lpszPath);
        return FALSE;
    }
    return TRUE;
}

BOOL CCsvExport::Export(CWnd* pParent, const CPeltaDoc& doc, const CSettings& settings, int nLayout)
{
    CFileDialog dlg(FALSE, L"csv", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    L"CSV Files (*.csv)|*.csv|All Files (*.*)|*.*||", pParent);
    CString strDir = settings.m_strExportDir;
    dlg.m_ofn.lpstrInitialDir = strDir;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    CString strError;
    if (!WriteFile(dlg.GetPathName(), Build(doc, settings, nLayout, CTime::GetCurrentTime()), strError)) {
        AfxMessageBox(strError, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    return TRUE;
}
