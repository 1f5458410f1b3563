// The instrument's microcontroller firmware as read from its Intel HEX file: a 16 KiB image
// for addresses 0x0000-0x3FFF and a 512-byte block for 0xE000-0xE1FF.
#pragma once
#include "afx.h"
#include <string>

// Value of n hexadecimal characters; a NUL ends the number early, any other character counts
// as the digit 0.
unsigned ParseHexDigitText(const char* text, int n);

class CFirmwareImage
{
public:
    enum { ImageSize = 16384, BlockBase = 0xE000, BlockSize = 512 };
    enum Result { Ok, Missing, Malformed };

    CFirmwareImage();

    // Reads and parses the file; Missing when it cannot be read, Malformed when a record is
    // cut short, holds a character that is no hex digit, fails its checksum, or the file
    // holds no data record at all. On any failure the image stays all zero.
    Result Load(LPCWSTR path);
    Result Parse(const std::string& text);

    const BYTE* Image() const { return m_image; }
    const BYTE* Block() const { return m_block; }
    // Why the last Load or Parse failed (empty after success).
    const CString& Error() const { return m_error; }

private:
    BYTE m_image[ImageSize];
    BYTE m_block[BlockSize];
    CString m_error;

    Result Fail(Result r, const CString& why);
};

// Reads a whole file into text; false when it cannot be opened or read.
bool ReadWholeFile(LPCWSTR path, std::string& text);
