/*
 * Turns a document's definitions and logged traces into CSV text in one of five layouts and writes
 * it to a file the user picks. Each Build function assembles one CString line by line: Field and
 * SpacedField quote single values, and CsvLine joins them into rows. Encode turns the whole text
 * into bytes once, at the end. Export asks for the path and checks the permission again after the
 * save dialog closes. It then builds through Build and passes the bytes to WriteFile. The summary
 * and brief layouts both begin with the board header from BoardHeader.
 */
#include "csvexport.h"
#include "peltascriptdoc.h"
#include "columnlist.h"
#include "settings.h"
#include "ansitext.h"
#include "peltascript.h"
#include <algorithm>
#include <cmath>
#include <vector>

std::string CCsvExport::Encode(const CString& text)
{
    // Fits judges the whole text at once, so a file is either all ANSI or all UTF-8. One name with
    // a character outside the code page switches the entire file to UTF-8 with the mark in front.
    if (CAnsiText::Fits(text, text.GetLength()))
        return CAnsiText::Convert(text, text.GetLength());
    return "\xEF\xBB\xBF" + CAnsiText::Utf8(text, text.GetLength());
}

CString CCsvExport::Field(const CString& value)
{
    // Only these four characters force quoting; blanks and all other text pass unchanged. For
    // example, ab comes back as it is, while a,b comes back wrapped in quotes.
    if (value.FindOneOf(L",\"\r\n") < 0)
        return value;
    CString quoted = value;
    // Quotes are doubled before the wrapping quotes are added: the value 5" becomes "5""" in the
    // file.
    quoted.Replace(L"\"", L"\"\"");
    return L"\"" + quoted + L"\"";
}

CString CCsvExport::SpacedField(const CString& value)
{
    CString field = Field(value);
    // Comparing with the input tells whether Field quoted. A value left as it stands gets the
    // blank, so 42 goes out as " 42" after the comma. A quoted value keeps its opening quote
    // directly after the comma.
    return field == value ? L" " + value : field;
}

namespace {

// A figure with two decimals; an empty field for one that is not a number or is infinite (the
// statistics of a failed acquisition), which spreadsheets and CSV readers take as missing.
CString Figure(double value)
{
    CString s;
    // isfinite rejects NaN and both infinities, which leaves s empty; 3.14159 becomes 3.14.
    if (std::isfinite(value))
        s.Format(L"%.2lf", value);
    return s;
}

// One line of fields: Add puts a plain comma before every field but the first, AddSpaced the
// ", " that the summary layouts write between their fields.
class CsvLine {
public:
    CsvLine& Add(const CString& value)
    {
        // The first Add writes no separator, so a line that starts with Add has no leading comma.
        if (!m_bFirst)
            m_text += L",";
        m_text += CCsvExport::Field(value);
        m_bFirst = false;
        return *this;
    }
    CsvLine& AddSpaced(const CString& value)
    {
        // AddSpaced always writes the comma, even for the first field, so every line that uses it
        // starts with an Add.
        m_text += L",";
        m_text += CCsvExport::SpacedField(value);
        m_bFirst = false;
        return *this;
    }
    CsvLine& AddSpaced(double value) { return AddSpaced(Figure(value)); }
    CString End()
    {
        // End returns the text with its line feed and does not reset the line, so each CsvLine
        // makes a single row.
        m_text += L"\n";
        return m_text;
    }

private:
    CString m_text;
    bool m_bFirst = true;
};

void BoardHeader(CString& out, const CPeltaDoc& doc, const CTime& now)
{
    using F = CCsvExport;
    CString s;
    // Revision, job and work order get their blank from SpacedField, since the format has none
    // after those labels. The date is quoted unconditionally, because the long form %#c can
    // contain commas.
    s.Format(L"Customer,%s\nBoard Type,%s\nPart Number,%s\nRevision Number,%s\nJob Number,%s\n"
             L" Work Order #,%s\nDate,\"%s\"\nData File,%s\n\n",
             (LPCWSTR)F::Field(doc.m_strCustomer), (LPCWSTR)F::Field(doc.m_strBoardType),
             (LPCWSTR)F::Field(doc.m_strPartNumber), (LPCWSTR)F::SpacedField(doc.m_strRevisionNumber),
             (LPCWSTR)F::SpacedField(doc.m_strJobNumber), (LPCWSTR)F::SpacedField(doc.m_strWorkOrder),
             (LPCWSTR)now.Format(L"%#c"), (LPCWSTR)F::Field(doc.GetPathName()));
    out += s;
}

CString ColumnsLayout(const CPeltaDoc& doc, const CColumnList& columns, BOOL bDefinitions)
{
    CString out;
    CsvLine titles;
    for (int i = 0; i < columns.m_nCount; ++i) {
        int nId = columns.m_nIds[i];
        // An id outside the column table gets an empty title, so the header has as many fields as
        // each row has cells.
        titles.Add(nId >= 0 && nId < NUM_COLUMNS ? ColumnTable[nId].m_pszTitle : L"");
    }
    out += titles.End();

    // row writes one line with one cell per listed column, filled by FormatCell. It serves both a
    // definition's embedded trace and a logged trace.
    auto row = [&](const ZTrace* pTrace) {
        CString text;
        CsvLine line;
        for (int i = 0; i < columns.m_nCount; ++i) {
            CColumnList::FormatCell(&doc, text, columns.m_nIds[i], pTrace, L"");
            line.Add(text);
        }
        out += line.End();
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
    return Encode(ColumnsLayout(doc, columns, TRUE));
}

std::string CCsvExport::BuildColumns(const CPeltaDoc& doc, const CColumnList& columns)
{
    return Encode(ColumnsLayout(doc, columns, FALSE));
}

std::string CCsvExport::BuildSummary(const CPeltaDoc& doc, int mode, const CTime& now)
{
    CString out;
    BoardHeader(out, doc, now);
    // Any mode other than 1 produces the definitions table.
    if (mode == 1) {
        out += L"Trace Name,Result,Average,Serial #,Time/Date,Max Val,Min Val,Std Dev,Operator\n";
        for (const ZTrace* t = doc.m_pTraces; t; t = t->m_pNext) {
            CsvLine line;
            line.Add(t->m_strName);
            // Untested: an average of 0 (or below); a failed acquisition's average that is
            // not a number is no untested trace but its verdict, FAIL, with empty figures.
            if (!(t->m_dAverage <= 0.0))
                line.AddSpaced(t->m_bPass ? L"PASS" : L"FAIL").AddSpaced(t->m_dAverage).AddSpaced(t->m_strSerial)
                    .AddSpaced(t->m_strDate).AddSpaced(t->m_dMax).AddSpaced(t->m_dMin).AddSpaced(t->m_dStdDev);
            else
                line.AddSpaced(L"Untested").AddSpaced(L"").AddSpaced(t->m_strSerial).AddSpaced(t->m_strDate)
                    .AddSpaced(L"").AddSpaced(L"").AddSpaced(L"");
            // The operator is appended after either branch, so every row has nine fields: the name
            // plus eight spaced ones.
            out += line.AddSpaced(t->m_strOperator).End();
        }
    } else {
        out += L"Definition Name,Impedance,Error,Start Pos,End Pos,Type,Pass On\n";
        for (const CTraceDef* d = doc.m_pDefinitions; d; d = d->m_pNext) {
            const CCriteria& c = d->m_criteria;
            CString tol;
            // The Error column is the tolerance as FormatTolerance writes it. Start and end go out
            // as held, without the unit scaling the Complete layout applies.
            c.FormatTolerance(tol);
            out += CsvLine()
                       .Add(c.m_strName)
                       .AddSpaced(c.m_dTarget)
                       .AddSpaced(tol)
                       .AddSpaced(c.m_dStart)
                       .AddSpaced(c.m_dEnd)
                       .AddSpaced(c.m_bDifferential ? L"Differential" : L"Single Ended")
                       .AddSpaced(c.m_bPassOnAverage ? L"Average" : L"Max/Min")
                       .End();
        }
    }
    return Encode(out);
}

std::string CCsvExport::BuildBrief(const CPeltaDoc& doc, const CTime& now)
{
    CString out;
    BoardHeader(out, doc, now);

    std::vector<const CTraceDef*> defs;
    CsvLine names;
    names.Add(L"Serial Number:");
    // defs keeps the list order of the definitions, which sets both the header columns and the
    // cell index k below.
    for (const CTraceDef* d = doc.m_pDefinitions; d; d = d->m_pNext) {
        defs.push_back(d);
        names.Add(d->m_criteria.m_strName);
    }
    out += names.End();

    // The traces in serial order, as the document's serial sort orders them.
    std::vector<const ZTrace*> traces;
    for (const ZTrace* t = doc.m_pTraces; t; t = t->m_pNext)
        traces.push_back(t);
    // The stable sort keeps traces with equal serials in document order. When two traces of one
    // serial match the same definition, the later one in the document overwrites the cell.
    std::stable_sort(traces.begin(), traces.end(), [](const ZTrace* a, const ZTrace* b) {
        return a->m_strSerial.Compare(b->m_strSerial) < 0;
    });

    std::vector<CString> cells(defs.size());
    // Each pass takes the run of traces sharing one serial, from i up to j. It fills the cells by
    // matching criteria ids and writes one row, then jumps i to j, so each serial gives exactly
    // one row.
    for (size_t i = 0; i < traces.size();) {
        const CString& serial = traces[i]->m_strSerial;
        // Clearing the cells leaves a definition with no trace under this serial as an empty
        // field.
        for (CString& c : cells)
            c.Empty();
        size_t j = i;
        for (; j < traces.size() && traces[j]->m_strSerial == serial; ++j) {
            for (size_t k = 0; k < defs.size(); ++k)
                if (defs[k]->m_criteria.m_nID == traces[j]->m_criteria.m_nID)
                    cells[k] = Figure(traces[j]->m_dAverage);
        }
        CsvLine line;
        line.Add(serial);
        for (const CString& c : cells)
            line.Add(c);
        out += line.End();
        i = j;
    }
    return Encode(out);
}

std::string CCsvExport::BuildComplete(const CPeltaDoc& doc)
{
    CString out;
    int nNext = 0;
    // Next ID is one past the highest coupon id: ids 3 and 7 give 8, and no traces give 0.
    for (const ZTrace* t = doc.m_pTraces; t; t = t->m_pNext)
        nNext = std::max(nNext, t->m_nCouponID + 1);
    CString s;
    s.Format(L"Version,4.x,Next ID,%d\n", nNext);
    out += s;

    // The pieces are concatenated without separators into one header line. Each piece ends in a
    // comma except the last, which ends the line.
    static const LPCWSTR header[] = {
        L"Index,Station,Description,Nominal Ohms,Layer,Tol+,Tol-,Vp,Loss Comp,Method,Differential,Horizontal,",
        L"Range,Probe Length,Test From,Test To,Result,Average,SD,Max Ohms,Min Ohms,Odd Mode,Even Mode,Barcode,",
        L"Board Serial,Date Code,Operator,Job Number,Date(d/m/y),Time,Customer,Board Type,Part Number,",
        L"User Field 1(unused),User Field 2(unused),User Field 3(unused),User Field 4(unused),",
        L"Revision Number,Instrument Serial,Channel,Side,Group,Spread Z,[Zs],Unbalanced Limit,Unbalance,Prob ID,",
        L"Loss Comp Start,XTalk,Valid Cal,Instrument,Crosstalk Limit,Crosstalk Test,Coupon Length,Instrument Class,SPC1,SPC2\n",
    };
    for (LPCWSTR piece : header)
        out += piece;

    for (const ZTrace* t = doc.m_pTraces; t; t = t->m_pNext) {
        const CCriteria& c = t->m_criteria;
        // f scales the held start and end into the definition's unit, which UnitAbbrev then names.
        double f = c.UnitFactor();
        // Tol+ and Tol- go out as Ohm distances from the target: a target of 50 with max 55 and
        // min 45 gives 5.00 and 5.00.
        s.Format(L"%d, ,%s,%.2lf,%s,%.2lf,%.2lf,%.2lf,%.4lf Ohms per Inch,1,1,1,", t->m_nCouponID,
                 (LPCWSTR)Field(c.m_strName), c.m_dTarget, (LPCWSTR)Field(c.m_strLayer), c.m_dMax - c.m_dTarget,
                 c.m_dTarget - c.m_dMin, 1.0 / (c.m_dSamplesPerInch * 0.021), c.m_dLossSlope);
        out += s;
        s.Format(L"2,6.0 in,%.2lf %s,%.2lf %s,%d,%s,%s,%s,%s, , , ,", f * c.m_dStart, UnitAbbrev(c.m_nUnits),
                 f * c.m_dEnd, UnitAbbrev(c.m_nUnits), t->m_bPass ? 1 : 0, (LPCWSTR)Figure(t->m_dAverage),
                 (LPCWSTR)Figure(t->m_dStdDev), (LPCWSTR)Figure(t->m_dMax), (LPCWSTR)Figure(t->m_dMin));
        out += s;
        // The blank fields stand for header columns this layout leaves empty, so that the later
        // columns keep their positions.
        s.Format(L"%s, ,%s,%s,%s,%s,%s,%s,%s, , , , , , , , , , , , , , ,%.2lf, ,1,Korvane TDR,-1,0,0,0,0,0\n",
                 (LPCWSTR)Field(t->m_strSerial), (LPCWSTR)Field(t->m_strOperator), (LPCWSTR)Field(doc.m_strJobNumber),
                 (LPCWSTR)t->m_time.Format(L"%m/%d/%y"), (LPCWSTR)t->m_time.Format(L"%X"),
                 (LPCWSTR)Field(doc.m_strCustomer), (LPCWSTR)Field(doc.m_strBoardType), (LPCWSTR)Field(doc.m_strPartNumber),
                 c.m_dLossStart);
        out += s;
    }
    return Encode(out);
}

std::string CCsvExport::Build(const CPeltaDoc& doc, const CSettings& settings, int nLayout, const CTime& now)
{
    // Any layout number not listed, layoutColumns included, gives the coupon-columns form; Summary
    // always uses mode 1.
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
        // An empty string skips Write, so Close still produces an empty file.
        if (!bytes.empty())
            file.Write(bytes.data(), (UINT)bytes.size());
        file.Close();
    } catch (CFileException* e) {
        // The caught exception object is deleted here, as MFC exceptions require. Abort ends
        // without the replacement, so the old file stays.
        e->Delete();
        file.Abort();
        strError.Format(L"The export file %s could not be written.", lpszPath);
        return FALSE;
    }
    return TRUE;
}

BOOL CCsvExport::Export(CWnd* pParent, const CPeltaDoc& doc, const CSettings& settings, int nLayout,
                        int nPermission)
{
    // A free name after the document's, in the folder, as Create Report proposes its file.
    const CString strDir = doc.SaveFolder(settings.m_strExportDir);
    CFileDialog dlg(FALSE, L"csv", doc.ProposeFilePath(strDir, L"csv"), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    L"CSV Files (*.csv)|*.csv|All Files (*.*)|*.*||", pParent);
    dlg.m_ofn.lpstrInitialDir = strDir;
    // The permission is checked after the dialog, because it may be withdrawn while the dialog is
    // open. A cancelled dialog returns before the check is made.
    if (dlg.DoModal() != IDOK || !theApp.StillPermitted(nPermission, pParent))
        return FALSE;
    CString strError;
    // The text is built only once a path is chosen, with the current time for the board header.
    if (!WriteFile(dlg.GetPathName(), Build(doc, settings, nLayout, CTime::GetCurrentTime()), strError)) {
        AfxMessageBox(strError, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    return TRUE;
}
