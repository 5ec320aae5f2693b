#pragma once

// Builds zip archives for tests, benchmarks and fuzz seeds through minizip's zip.h.
//
//   BuildZip(path, {{"page1.jpg", bytes}, {"page2.jpg", bytes, ZipMethod::Deflated}});
//
// Names are written as given (flagged UTF-8). Fixtures of damaged archives set rawData (written
// as the entry's compressed data unchanged) or declaredSize (the uncompressed size written to
// the headers). Throws std::runtime_error when the archive cannot be written.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace QuorvantaTest {

enum class ZipMethod { Stored, Deflated };

struct ZipEntry {
  std::string name;
  std::string bytes;
  ZipMethod method = ZipMethod::Stored;
  std::optional<std::string> rawData = std::nullopt;
  std::optional<std::uint64_t> declaredSize = std::nullopt;
};

void BuildZip(const std::string& path, const std::vector<ZipEntry>& entries);

// The raw deflate stream of `bytes` (no zlib header), as stored in a deflated zip entry.
std::string DeflateRaw(std::string_view bytes);

} // namespace QuorvantaTest
