/*
 * Checks two text parsers: CFirmwareImage turns hex records into a fixed-size image plus a
 * separate 512-byte block, and CFpgaBitstream turns runs of hex digit pairs into bytes. Each test
 * either loads a file from the test data folder through DataFile or parses inline text. The inline
 * cases cover where reading stops, what counts as malformed, and that a refused parse leaves
 * nothing behind.
 */
#include <gtest/gtest.h>
#include "instrument/firmwareimage.h"
#include "instrument/fpgabitstream.h"
#include <string>

namespace {

std::wstring DataFile(const char* name)
{
    // Each byte becomes one wide character, so only plain ASCII paths come through unchanged.
    std::string s = std::string(PELTA_TEST_DATA_DIR) + "/" + name;
    return std::wstring(s.begin(), s.end());
}

TEST(FirmwareImage, HexFilePlacesImageAndBlockBytesAndDropsTheOverflow)
{
    CFirmwareImage fw;
    ASSERT_EQ(CFirmwareImage::Ok, fw.Load(DataFile("iomodule_firmware.hex").c_str()));
    const BYTE* im = fw.Image();
    EXPECT_EQ(0x02, im[0]);
    EXPECT_EQ(0x10, im[2]);
    EXPECT_EQ(0x2C, im[15]);
    EXPECT_EQ(0xA5, im[0x10]);
    EXPECT_EQ(0x3C, im[0x13]);
    EXPECT_EQ(0x00, im[0x14]);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(0x80 + i, im[0x3FF8 + i]);   // 0x88.. fell beyond the image
    // The block is filled separately from the image; bytes 510 and 511 show it holds at least 512
    // bytes.
    const BYTE* bl = fw.Block();
    EXPECT_EQ(0x11, bl[0]);
    EXPECT_EQ(0x33, bl[2]);
    EXPECT_EQ(0x44, bl[510]);
    EXPECT_EQ(0x55, bl[511]);
}

TEST(FirmwareImage, RecordsAfterTheEndRecordOrAfterACutEndAreNotRead)
{
    struct Case { const char* text; BYTE first; } cases[] = {
        // no end record: the last full record counts
        {":0100000042BD\n:0100010043BB\n", 0x42},
        // after the end record nothing is read
        {":0100000042BD\n:00000001FF\n:010000009966\n", 0x42},
    };
    for (const Case& c : cases) {
        CFirmwareImage fw;
        // Parse reports Ok even without an end record, as long as every record it read was whole.
        ASSERT_EQ(CFirmwareImage::Ok, fw.Parse(c.text)) << c.text;
        EXPECT_EQ(c.first, fw.Image()[0]) << c.text;
    }
}

TEST(FirmwareImage, MalformedOrMissingFilesAreRefusedWithAnEmptyImage)
{
    const char* bad[] = {
        "",                                     // empty
        ":00000001FF\n",                        // no data record
        ":0300000011223\n:00000001FF\n",        // data cut short
        ":03000000112G33\n:00000001FF\n",       // not a hex digit
        ":0300000011223399\n:00000001FF\n",     // checksum wrong
        ":01000\n",                             // header cut short
    };
    for (const char* text : bad) {
        CFirmwareImage fw;
        EXPECT_EQ(CFirmwareImage::Malformed, fw.Parse(text)) << text;
        EXPECT_FALSE(fw.Error().IsEmpty());
        // The whole image, up to ImageSize, must be zero after any refused parse.
        for (int i = 0; i < CFirmwareImage::ImageSize; ++i)
            ASSERT_EQ(0, fw.Image()[i]) << text;
    }
    CFirmwareImage fw;
    EXPECT_EQ(CFirmwareImage::Missing, fw.Load(DataFile("no_such_firmware.hex").c_str()));
    // A null path is reported as Missing rather than failing.
    EXPECT_EQ(CFirmwareImage::Missing, fw.Load(nullptr));
}

TEST(FirmwareImage, HexDigitsOfAnyCaseOtherCharactersCountAsZero)
{
    EXPECT_EQ(0xABCDu, ParseHexDigitText("abCD", 4));
    // Each of the n characters is one digit, so "1G" gives 1 x 16 + 0 = 0x10; "A\0FF" yields 0xA
    // because reading stops at the NUL.
    EXPECT_EQ(0x10u, ParseHexDigitText("1G", 2));
    EXPECT_EQ(0xAu, ParseHexDigitText("A\0FF", 4));
    EXPECT_EQ(0u, ParseHexDigitText("", 2));
}

TEST(FpgaBitstream, DigitPairsBecomeBytesLineEndAtTheEndAllowed)
{
    CFpgaBitstream fpga;
    ASSERT_EQ(CFpgaBitstream::Ok, fpga.Load(DataFile("iomodule_bitstream.hex").c_str()));
    ASSERT_EQ(515u, fpga.Bytes().size());
    for (size_t i = 0; i < fpga.Bytes().size(); ++i)
        ASSERT_EQ((BYTE)((i * 7 + 3) & 0xFF), fpga.Bytes()[i]);

    struct Case { const char* text; CFpgaBitstream::Result result; size_t bytes; } cases[] = {
        {"00ff7A", CFpgaBitstream::Ok, 3},
        {"00FF\n", CFpgaBitstream::Ok, 2},
        {"00F", CFpgaBitstream::Malformed, 0},
        {"00 FF", CFpgaBitstream::Malformed, 0},
        {"0x00", CFpgaBitstream::Malformed, 0},
        {"\r\n", CFpgaBitstream::Malformed, 0},
    };
    // The same object is reused, so a refused parse must leave zero bytes, not the previous
    // case's.
    for (const Case& c : cases) {
        EXPECT_EQ(c.result, fpga.Parse(c.text)) << c.text;
        EXPECT_EQ(c.bytes, fpga.Bytes().size()) << c.text;
    }
    EXPECT_EQ(CFpgaBitstream::Missing, fpga.Load(DataFile("no_such_bitstream.hex").c_str()));
}

} // namespace
