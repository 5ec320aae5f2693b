/*
 * Writes RAR archives byte by byte. Rar4Bytes reserves an estimated size, then appends the marker,
 * a main block with six zero bytes, a file block followed by its stored bytes for each entry, and
 * an end block. BuildRar4 writes that string to a file. Every block goes through PutBlock, which
 * fills in the block's size and a 16-bit checksum taken from a CRC-32 of its header.
 */
#include "tests/support/core/Rar4Builder.h"

#include <fstream>
#include <stdexcept>
#include <string_view>

#include <zlib.h>

namespace QuorvantaTest {

namespace {

constexpr std::string_view marker("Rar!\x1a\x07\x00", 7);
constexpr std::uint8_t mainHeader = 0x73;
constexpr std::uint8_t fileHeader = 0x74;
constexpr std::uint8_t endHeader = 0x7b;
constexpr std::uint16_t longBlock = 0x8000;
constexpr std::uint16_t encryptedFlag = 0x0004;
constexpr std::uint16_t folderFlag = 0x00e0;
constexpr std::uint16_t unicodeNameFlag = 0x0200;
constexpr std::uint16_t endWithoutSize = 0x4000;
constexpr std::uint8_t hostWin32 = 2;
constexpr std::uint8_t versionToUnpack = 29;
constexpr std::uint8_t methodStore = 0x30;
constexpr std::uint32_t attributeFolder = 0x10;
constexpr std::uint32_t attributeArchive = 0x20;
// Packs year, month and day into the DOS date bits from 16 up, with a time of day of zero.
constexpr std::uint32_t dosTime2020 = (40u << 25) | (1u << 21) | (1u << 16);

std::uint32_t Crc(std::string_view bytes) {
  return crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
}

// Little-endian, keeping only the low `bytes` bytes: Put(out, 0x1234, 2) appends 0x34 and then
// 0x12.
void Put(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// Any byte of 0x80 or more makes the name non-ASCII; an empty name counts as ASCII.
bool IsAscii(const std::string& text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80)
      return false;
  return true;
}

// Appends a block: HEAD_CRC (low 16 bits of the CRC-32 of what follows it), HEAD_TYPE,
// HEAD_FLAGS, HEAD_SIZE, then the type's own fields.
void PutBlock(std::string& out, std::uint8_t type, std::uint16_t flags, const std::string& fields) {
  std::string header;
  Put(header, type, 1);
  Put(header, flags, 2);
  // HEAD_SIZE counts the CRC, type, flags and size fields (2+1+2+2) plus the fields, so the main
  // block's six bytes give 13 and the end block gives 7.
  Put(header, 2 + 1 + 2 + 2 + fields.size(), 2);
  header += fields;
  // The CRC covers the header without the CRC field, since that field is computed from it.
  Put(out, Crc(header) & 0xffff, 2);
  out += header;
}

// Appends a file's block and its bytes, which are copied once.
void PutFileBlock(std::string& out, const Rar4Entry& entry) {
  // Set on every file block, an empty one too, because data follows the header.
  std::uint16_t flags = longBlock;
  flags |= entry.encrypted ? encryptedFlag : 0;
  flags |= entry.folder ? folderFlag : 0;
  // Only the flag changes; the name's bytes are written as given either way.
  flags |= IsAscii(entry.name) ? 0 : unicodeNameFlag;
  std::string fields;
  Put(fields, entry.bytes.size(), 4);                              // PACK_SIZE
  // declaredSize replaces only UNP_SIZE, while PACK_SIZE and the CRC still come from the real
  // bytes, so a fixture can make them disagree.
  Put(fields, entry.declaredSize.value_or(entry.bytes.size()), 4); // UNP_SIZE
  Put(fields, hostWin32, 1);
  // The CRC of the bytes as stored, for encrypted entries as well.
  Put(fields, Crc(entry.bytes), 4);
  Put(fields, dosTime2020, 4);
  Put(fields, versionToUnpack, 1);
  Put(fields, methodStore, 1);
  Put(fields, entry.name.size(), 2);
  Put(fields, entry.folder ? attributeFolder : attributeArchive, 4);
  fields += entry.name;
  PutBlock(out, fileHeader, flags, fields);
  out += entry.bytes;
}

} // namespace

std::string Rar4Bytes(const std::vector<Rar4Entry>& entries) {
  // Only a reserve: an estimate that falls short just makes the string grow.
  constexpr std::size_t blockRoom = 64; // a header's fixed fields, and then some
  std::size_t size = marker.size() + 2 * blockRoom;
  for (const Rar4Entry& entry : entries)
    size += blockRoom + entry.name.size() + entry.bytes.size();
  std::string out;
  out.reserve(size);
  out += marker;
  PutBlock(out, mainHeader, 0, std::string(6, '\0')); // RESERVED1, RESERVED2
  for (const Rar4Entry& entry : entries)
    PutFileBlock(out, entry);
  PutBlock(out, endHeader, endWithoutSize, "");
  return out;
}

void BuildRar4(const std::string& path, const std::vector<Rar4Entry>& entries) {
  const std::string bytes = Rar4Bytes(entries);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // Checked after close, so a failure while flushing is reported too.
  if (!out)
    throw std::runtime_error("rar fixture: cannot write " + path);
}

} // namespace QuorvantaTest
