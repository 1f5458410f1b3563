/*
 * Loads an ASCII-hex FPGA file. Trailing line ends, spaces, tabs and Ctrl-Z (0x1A) are stripped
 * first. Every remaining character is checked before anything is decoded, and each pair of digits
 * becomes one byte. Failure leaves Bytes() empty with the reason in Error().
 */
#include "instrument/fpgabitstream.h"
#include "instrument/firmwareimage.h"

CFpgaBitstream::Result CFpgaBitstream::Load(LPCWSTR path)
{
    std::string text;
    // Emptied first so that an unreadable file leaves no bytes from an earlier load.
    m_bytes.clear();
    if (!ReadWholeFile(path, text)) {
        m_error.Format(L"The FPGA file %s cannot be read.", path ? path : L"");
        return Missing;
    }
    return Parse(text);
}

CFpgaBitstream::Result CFpgaBitstream::Parse(const std::string& text)
{
    m_bytes.clear();
    m_error.Empty();
    size_t n = text.size();
    // Only the end is trimmed, so a line break between digits is rejected as a non-hex character.
    while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r' || text[n - 1] == ' ' ||
                     text[n - 1] == '\t' || text[n - 1] == 0x1A))
        --n;
    if (n == 0) {
        m_error = L"The FPGA file is empty.";
        return Malformed;
    }
    // For example, "0A1" holds three digits and is refused.
    if (n % 2) {
        m_error = L"The FPGA file holds an odd number of hexadecimal digits.";
        return Malformed;
    }
    for (size_t i = 0; i < n; ++i) {
        char c = text[i];
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))) {
            m_error.Format(L"The FPGA file holds a character that is no hexadecimal digit at "
                           L"offset %u.", (unsigned)i);
            return Malformed;
        }
    }
    m_bytes.resize(n / 2);
    for (size_t i = 0; i < m_bytes.size(); ++i)
        m_bytes[i] = (BYTE)ParseHexDigitText(&text[2 * i], 2);
    return Ok;
}
