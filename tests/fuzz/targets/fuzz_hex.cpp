// Fuzzing of the instrument firmware reader (Intel HEX): CFirmwareImage::Parse.
#include "../fuzz.h"
#include "instrument/firmwareimage.h"

int main()
{
    FuzzTarget t;
    t.name = L"hex";
    t.text = true;
    t.run = [](const FuzzBytes& input) {
        CFirmwareImage image;
        image.Parse(std::string(input.begin(), input.end()));
    };
    return FuzzMain(t);
}
