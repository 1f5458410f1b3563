// The FPGA configuration as read from its ASCII-hex file: one byte per pair of hexadecimal
// digits, no separators.
#pragma once
#include "afx.h"
#include <string>
#include <vector>

class CFpgaBitstream
{
public:
    enum Result { Ok, Missing, Malformed };
    // Characters of the file turned into one write on the bulk pipe.
    enum { CharsPerWrite = 1024 };

    // Reads and decodes the file; Missing when it cannot be read, Malformed when it is empty,
    // holds a character other than a hex digit (line ends at its end excepted), or an odd
    // number of digits.
    Result Load(LPCWSTR path);
    Result Parse(const std::string& text);

    const std::vector<BYTE>& Bytes() const { return m_bytes; }
    const CString& Error() const { return m_error; }

private:
    std::vector<BYTE> m_bytes;
    CString m_error;
};
