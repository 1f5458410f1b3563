// Fuzzing of the FPGA bitstream reader (ASCII hex): CFpgaBitstream::Parse.
#include "../fuzz.h"
#include "instrument/fpgabitstream.h"

int main()
{
    FuzzTarget t;
    t.name = L"bitstream";
    t.text = true;
    t.run = [](const FuzzBytes& input) {
        CFpgaBitstream bits;
        bits.Parse(std::string(input.begin(), input.end()));
    };
    return FuzzMain(t);
}
