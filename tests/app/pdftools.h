// Reads PDF files back with the machine's PDF tools (pdftotext, pdftoppm), which run outside
// Wine: the words of a page with their boxes, and a page as pixels. Wine starts a Unix
// program without a process handle to wait on, so each tool writes its result under a
// temporary name and renames it when done; the test waits for that name.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace pdftools {

// The Unix path of a Windows path (empty when Wine cannot map it).
inline std::string UnixPath(const std::wstring& path)
{
    typedef char*(CDECL * ToUnix)(LPCWSTR);
    static ToUnix toUnix = (ToUnix)::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name");
    if (toUnix == nullptr)
        return std::string();
    char* p = toUnix(path.c_str());
    if (p == nullptr)
        return std::string();
    std::string s = p;
    ::HeapFree(::GetProcessHeap(), 0, p);
    return s;
}

inline bool FileExists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Runs a shell command line outside Wine; it must create `done` when finished. Waits up to
// timeoutMs for it.
inline bool RunShell(const std::string& command, const std::wstring& done, DWORD timeoutMs = 60000)
{
    ::DeleteFileW(done.c_str());
    std::wstring cmd = L"/bin/sh -c \"";
    for (char c : command)
        cmd += c == '"' ? std::wstring(L"\\\"") : std::wstring(1, (wchar_t)(unsigned char)c);
    cmd += L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    if (!::CreateProcessW(L"Z:\\bin\\sh", &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return false;
    if (pi.hProcess)
        ::CloseHandle(pi.hProcess);
    if (pi.hThread)
        ::CloseHandle(pi.hThread);
    for (DWORD start = ::GetTickCount(); ::GetTickCount() - start < timeoutMs; ::Sleep(20))
        if (FileExists(done))
            return true;
    return false;
}

inline bool HaveTool(const char* name)
{
    std::wstring path = L"Z:\\usr\\bin\\";
    for (const char* c = name; *c; ++c)
        path += (wchar_t)*c;
    return FileExists(path);
}

inline std::string ReadFileBytes(const std::wstring& path)
{
    std::string s;
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return s;
    char buf[65536];
    DWORD n = 0;
    while (::ReadFile(h, buf, sizeof(buf), &n, nullptr) && n)
        s.append(buf, n);
    ::CloseHandle(h);
    return s;
}

inline std::wstring TempName(const wchar_t* stem)
{
    wchar_t dir[MAX_PATH];
    ::GetTempPathW(MAX_PATH, dir);
    static int n = 0;
    wchar_t name[MAX_PATH];
    swprintf(name, MAX_PATH, L"%lspelta-%ls-%lu-%d", dir, stem, ::GetCurrentProcessId(), ++n);
    return name;
}

struct Word {
    int page = 0;        // from 1
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;   // points from the page's top left corner
    std::string text;
};

struct Document {
    std::vector<Word> words;
    std::vector<std::pair<double, double>> pageSizes;   // width, height in points
    int Pages() const { return (int)pageSizes.size(); }
    std::vector<Word> OnPage(int page) const
    {
        std::vector<Word> out;
        for (const Word& w : words)
            if (w.page == page)
                out.push_back(w);
        return out;
    }
    // The first word with this text on a page (page 0: any), or null.
    const Word* Find(const std::string& text, int page = 0) const
    {
        for (const Word& w : words)
            if (w.text == text && (page == 0 || w.page == page))
                return &w;
        return nullptr;
    }
};

inline double Attribute(const std::string& tag, const char* name)
{
    std::string key = std::string(name) + "=\"";
    size_t p = tag.find(key);
    return p == std::string::npos ? 0.0 : atof(tag.c_str() + p + key.size());
}

inline std::string Unescape(std::string s)
{
    const struct { const char* from; const char* to; } entities[] = {
        {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"},
        {"\xC2\xAD", "-"}};   // the printer's hyphens read back as soft hyphens
    for (const auto& e : entities)
        for (size_t p = s.find(e.from); p != std::string::npos; p = s.find(e.from, p + 1))
            s.replace(p, strlen(e.from), e.to);
    return s;
}

// The words of every page with their boxes (pdftotext -bbox).
inline bool ReadWords(const std::wstring& pdf, Document& doc)
{
    std::wstring out = TempName(L"bbox") + L".html";
    std::string u = UnixPath(out);
    if (!RunShell("pdftotext -bbox '" + UnixPath(pdf) + "' '" + u + ".part' && mv '" + u + ".part' '" + u + "'", out))
        return false;
    std::string html = ReadFileBytes(out);
    ::DeleteFileW(out.c_str());
    int page = 0;
    for (size_t p = 0; (p = html.find('<', p)) != std::string::npos; ++p) {
        size_t e = html.find('>', p);
        if (e == std::string::npos)
            break;
        std::string tag = html.substr(p, e - p + 1);
        if (tag.compare(0, 6, "<page ") == 0) {
            ++page;
            doc.pageSizes.emplace_back(Attribute(tag, "width"), Attribute(tag, "height"));
        } else if (tag.compare(0, 6, "<word ") == 0) {
            Word w;
            w.page = page;
            w.xMin = Attribute(tag, "xMin");
            w.yMin = Attribute(tag, "yMin");
            w.xMax = Attribute(tag, "xMax");
            w.yMax = Attribute(tag, "yMax");
            size_t close = html.find("</word>", e);
            w.text = Unescape(html.substr(e + 1, close - e - 1));
            doc.words.push_back(w);
        }
    }
    return true;
}

// The words of one line of a page: those whose top lies within 2 points of y, left to right.
inline std::vector<Word> Line(const Document& doc, int page, double y)
{
    std::vector<Word> line;
    for (const Word& w : doc.words)
        if (w.page == page && std::fabs(w.yMin - y) < 2.0)
            line.push_back(w);
    std::sort(line.begin(), line.end(), [](const Word& a, const Word& b) { return a.xMin < b.xMin; });
    return line;
}

// Every word of a table's rows lies in its own column and ends at least 2 points before the
// next column starts: no value runs into its neighbour. The columns start where their titles
// (the first word of each, in order) start on the line whose top is titlesTop.
inline void ExpectColumnsHold(const Document& doc, int page, double titlesTop, double firstRowTop, double rowStep,
                              int rows, const std::vector<std::string>& titles)
{
    std::vector<Word> titleLine = Line(doc, page, titlesTop);
    std::vector<double> starts;
    for (const std::string& title : titles) {
        auto it = std::find_if(titleLine.begin(), titleLine.end(), [&](const Word& w) { return w.text == title; });
        ASSERT_NE(it, titleLine.end()) << title;
        starts.push_back(it->xMin);
    }
    starts.push_back(1e9);
    for (int r = 0; r < rows; ++r) {
        std::vector<Word> line = Line(doc, page, firstRowTop + rowStep * r);
        ASSERT_FALSE(line.empty()) << "row " << r;
        for (const Word& w : line) {
            size_t c = 0;
            while (starts[c + 1] <= w.xMin + 0.5)
                ++c;
            EXPECT_LE(w.xMax + 2.0, starts[c + 1]) << w.text << " in row " << r << " runs into column " << c + 1;
        }
    }
}

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    COLORREF At(int x, int y) const
    {
        const unsigned char* p = &rgb[((size_t)y * width + x) * 3];
        return RGB(p[0], p[1], p[2]);
    }
};

// One page as pixels at dpi dots per inch (pdftoppm, binary PPM).
inline bool RenderPage(const std::wstring& pdf, int page, double dpi, Image& image, const std::wstring& keepPng = L"")
{
    std::wstring out = TempName(L"page") + L".ppm";
    std::string u = UnixPath(out);
    std::string pages = " -f " + std::to_string(page) + " -l " + std::to_string(page) + " -r " + std::to_string(dpi);
    std::string command = "pdftoppm -singlefile" + pages + " '" + UnixPath(pdf) + "' '" + u + ".part' && mv '" + u +
                          ".part.ppm' '" + u + "'";
    if (!keepPng.empty())
        command += " && pdftoppm -png -singlefile" + pages + " '" + UnixPath(pdf) + "' '" +
                   UnixPath(keepPng).substr(0, UnixPath(keepPng).size() - 4) + "'";
    if (!RunShell(command, out))
        return false;
    std::string ppm = ReadFileBytes(out);
    ::DeleteFileW(out.c_str());
    int maxval = 0, consumed = 0;
    if (sscanf(ppm.c_str(), "P6 %d %d %d%n", &image.width, &image.height, &maxval, &consumed) != 3)
        return false;
    size_t start = (size_t)consumed + 1;
    size_t size = (size_t)image.width * image.height * 3;
    if (ppm.size() < start + size)
        return false;
    image.rgb.assign(ppm.begin() + start, ppm.begin() + start + size);
    return true;
}

}  // namespace pdftools
