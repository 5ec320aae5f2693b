#pragma once

// Builds RAR 1.5-4.x archives with stored (uncompressed) entries, written from the published
// block layout: marker, main header, one file header plus data per entry, end block. Non-ASCII
// names are written as UTF-8 with the Unicode name flag.
//
//   BuildRar4(path, {{"page1.jpg", bytes}, {"Extras", "", true}});
//
// Fixture knobs: a folder entry, an entry flagged encrypted (its data stored as given), an
// unpacked size written in place of the data's size. Truncated archives: cut the result of
// Rar4Bytes. Throws std::runtime_error when the file cannot be written.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace QuorvantaTest {

struct Rar4Entry {
  std::string name;
  std::string bytes;
  bool folder = false;
  bool encrypted = false;
  std::optional<std::uint32_t> declaredSize = std::nullopt;
};

std::string Rar4Bytes(const std::vector<Rar4Entry>& entries);
void BuildRar4(const std::string& path, const std::vector<Rar4Entry>& entries);

} // namespace QuorvantaTest
