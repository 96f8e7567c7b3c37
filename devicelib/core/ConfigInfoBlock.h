#pragma once

// The four bytes of device memory that say which onboard configuration is current
// and which is the default. It is read with a count of 8 (memory bytes 0 to 7 come
// back from reply byte 4 on) and written back whole with a count of 4, so every
// write keeps the bytes it does not mean to change.
namespace ConfigInfoBlock {

constexpr int ReadCount = 8;
constexpr int WriteCount = 4;
constexpr int Size = 4;

// Byte 0 is not interpreted by the core; the families keep it as it is.
constexpr int ReservedByte = 0;
constexpr int CurrentConfigByte = 1;
constexpr int DefaultConfigByte = 2;
// The number of fixed custom light modes of the keyboards.
constexpr int FixedLightCountByte = 3;

} // namespace ConfigInfoBlock
