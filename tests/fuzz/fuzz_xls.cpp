// libFuzzer target: the .xls reader (compound file and BIFF records).
#include "fuzz_workbook.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzWorkbook(data, size, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    return 0;
}
