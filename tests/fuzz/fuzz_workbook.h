#pragma once
// What the workbook fuzz targets share: the bytes are written to one
// temporary file (the readers read files, and there is one reader), then
// the workbook is opened and every sheet loaded, as the import would.
#include <cstddef>
#include <cstdint>

// `magic` (8 bytes or fewer) is written over the start of the input, so
// that the reader of one format is the one under test whatever the fuzzer
// does to the first bytes.
void FuzzWorkbook(const std::uint8_t* data, std::size_t size, const char* magic, std::size_t magicSize);
