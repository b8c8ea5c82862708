// libFuzzer target: the .xlsx reader (zip, XML parts).
#include "fuzz_workbook.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzWorkbook(data, size, "PK\x03\x04", 4);
    return 0;
}
