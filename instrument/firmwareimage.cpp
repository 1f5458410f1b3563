/*
 * Loads an Intel HEX firmware file into two zeroed buffers. The file is read whole, and the parser
 * jumps from ':' to ':'. Each header must be 8 hex digits. Type 0 data records are checked against
 * their checksum, then copied into the image or block by address. Other types are skipped, and
 * type 1 stops the parse. Any failure clears both buffers through Fail and records the reason.
 */
#include "instrument/firmwareimage.h"
#include <windows.h>
#include <cstring>

namespace {
bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool AllHex(const std::string& s, size_t pos, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (!IsHexDigit(s[pos + i]))
            return false;
    return true;
}
} // namespace

// For example, "1A" gives 26, while "1G" gives 16 because the G counts as 0.
unsigned ParseHexDigitText(const char* text, int n)
{
    unsigned value = 0;
    for (int i = 0; i < n; ++i) {
        char c = text[i];
        if (c == 0)
            break;
        unsigned digit = 0;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        value = value * 16 + digit;
    }
    return value;
}

bool ReadWholeFile(LPCWSTR path, std::string& text)
{
    text.clear();
    if (!path)
        return false;
    HANDLE h = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size;
    // Files of 64 MiB or more are refused before any memory is reserved.
    bool ok = ::GetFileSizeEx(h, &size) && size.QuadPart < (64LL << 20);
    if (ok) {
        text.resize((size_t)size.QuadPart);
        DWORD got = 0;
        // An empty file counts as read without calling ReadFile.
        ok = text.empty() ||
             (::ReadFile(h, &text[0], (DWORD)text.size(), &got, nullptr) && got == text.size());
    }
    ::CloseHandle(h);
    if (!ok)
        text.clear();
    return ok;
}

CFirmwareImage::CFirmwareImage()
{
    std::memset(m_image, 0, sizeof m_image);
    std::memset(m_block, 0, sizeof m_block);
}

CFirmwareImage::Result CFirmwareImage::Fail(Result r, const CString& why)
{
    std::memset(m_image, 0, sizeof m_image);
    std::memset(m_block, 0, sizeof m_block);
    m_error = why;
    return r;
}

CFirmwareImage::Result CFirmwareImage::Load(LPCWSTR path)
{
    std::string text;
    if (!ReadWholeFile(path, text)) {
        CString why;
        why.Format(L"The firmware file %s cannot be read.", path ? path : L"");
        return Fail(Missing, why);
    }
    return Parse(text);
}

CFirmwareImage::Result CFirmwareImage::Parse(const std::string& text)
{
    std::memset(m_image, 0, sizeof m_image);
    std::memset(m_block, 0, sizeof m_block);
    m_error.Empty();

    int dataRecords = 0;
    size_t pos = 0;
    const size_t len = text.size();
    while (len > 8) {
        size_t colon = text.find(':', pos);
        if (colon == std::string::npos)
            break;
        size_t p = colon + 1;
        // p never passes len, because the colon lies inside the text, so len - p cannot wrap.
        if (len - p < 8 || !AllHex(text, p, 8))
            return Fail(Malformed, L"A firmware record header is cut short or not hexadecimal.");
        unsigned count = ParseHexDigitText(&text[p], 2);
        unsigned address = ParseHexDigitText(&text[p + 2], 4);
        unsigned type = ParseHexDigitText(&text[p + 6], 2);
        p += 8;
        // Records the loader does not take end the file as it stands.
        if (count > 127 || type == 1)
            break;
        // Other record types move p only past their header. The next search for ':' then skips
        // their payload, and address-extension records therefore have no effect.
        if (type == 0) {
            // This is two digits per data byte plus two checksum digits, so count 16 needs 34.
            size_t n = 2 * count + 2;
            if (len - p < n || !AllHex(text, p, n))
                return Fail(Malformed, L"A firmware data record is cut short or not hexadecimal.");
            // All the record's bytes, checksum included, must add up to 0 mod 256. For example,
            // count 02, address 0010, type 00, data 01 02 sums to 0x15, and checksum EB brings the
            // total to 0x100.
            unsigned sum = count + (address >> 8) + (address & 0xFF) + type;
            BYTE data[128];
            for (unsigned i = 0; i < count; ++i) {
                data[i] = (BYTE)ParseHexDigitText(&text[p + 2 * i], 2);
                sum += data[i];
            }
            sum += ParseHexDigitText(&text[p + 2 * count], 2);
            if ((sum & 0xFF) != 0)
                return Fail(Malformed, L"A firmware data record fails its checksum.");
            // Bytes addressed outside 0x0000-0x3FFF and 0xE000-0xE1FF are dropped without error.
            for (unsigned i = 0; i < count; ++i) {
                unsigned a = address + i;
                if (a < ImageSize)
                    m_image[a] = data[i];
                else if (a >= BlockBase && a - BlockBase < BlockSize)
                    m_block[a - BlockBase] = data[i];
            }
            ++dataRecords;
            p += n;
        }
        pos = p;
        // Fewer than 9 characters cannot hold a colon plus a header.
        if (len - pos < 9)
            break;
    }
    // A file holding only an end-of-file record fails here.
    if (dataRecords == 0)
        return Fail(Malformed, L"The firmware file holds no data record.");
    return Ok;
}
