/*
 * Builds zip fixtures through minizip. BuildZip creates the archive and adds each entry, and
 * AddEntry writes each entry's data raw, passing its size and CRC explicitly so that damaged
 * fixtures can carry data that contradicts them. DeflateRaw makes the raw deflate streams for
 * Deflated entries and for callers. Every failure throws std::runtime_error through Check.
 */
#include "tests/support/core/ZipBuilder.h"

#include <memory>
#include <stdexcept>

#include <minizip/zip.h>
#include <zlib.h>

namespace QuorvantaTest {

namespace {

// General-purpose bit 11 marks the names as UTF-8.
constexpr unsigned long utf8NameFlag = 1u << 11;

// Lets the unique_ptr close the archive when an exception ends a build midway.
struct ZipCloser {
  void operator()(void* file) const { zipClose(file, nullptr); }
};

void Check(bool ok, const std::string& what) {
  if (!ok)
    throw std::runtime_error("zip fixture: " + what);
}

void AddEntry(void* zip, const ZipEntry& entry) {
  const bool deflated = entry.method == ZipMethod::Deflated;
  const std::string deflatedBytes = deflated && !entry.rawData ? DeflateRaw(entry.bytes) : "";
  // rawData takes precedence over the method; deflating runs only for a Deflated entry without
  // rawData.
  const std::string& data = entry.rawData ? *entry.rawData : deflated ? deflatedBytes : entry.bytes;
  // The default is the length of the uncompressed bytes, not of the data written.
  const std::uint64_t size = entry.declaredSize.value_or(entry.bytes.size());
  // Zip64 once either size reaches 0xffffffff, e.g. a declaredSize of 5 GiB over ten bytes.
  const int zip64 = size >= 0xffffffffu || data.size() >= 0xffffffffu;
  // The raw argument of 1 makes minizip write the data unchanged; the method only labels the
  // headers.
  Check(zipOpenNewFileInZip4_64(zip, entry.name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr,
                                deflated ? Z_DEFLATED : 0, Z_DEFAULT_COMPRESSION, 1, -MAX_WBITS, 8,
                                Z_DEFAULT_STRATEGY, nullptr, 0, 0, utf8NameFlag, zip64) == ZIP_OK,
        "cannot add " + entry.name);
  Check(zipWriteInFileInZip(zip, data.data(), static_cast<unsigned>(data.size())) == ZIP_OK,
        "cannot write " + entry.name);
  // The CRC of entry.bytes, not of the data, so rawData entries carry the CRC of the intended
  // content.
  const uLong crc =
      crc32(0, reinterpret_cast<const Bytef*>(entry.bytes.data()), entry.bytes.size());
  Check(zipCloseFileInZipRaw64(zip, size, crc) == ZIP_OK, "cannot close " + entry.name);
}

} // namespace

void BuildZip(const std::string& path, const std::vector<ZipEntry>& entries) {
  std::unique_ptr<void, ZipCloser> zip(zipOpen64(path.c_str(), APPEND_STATUS_CREATE));
  Check(zip != nullptr, "cannot create " + path);
  for (const ZipEntry& entry : entries)
    AddEntry(zip.get(), entry);
  // Released first so the deleter does not close again, letting this close's result be checked.
  Check(zipClose(zip.release(), nullptr) == ZIP_OK, "cannot finish " + path);
}

std::string DeflateRaw(std::string_view bytes) {
  z_stream stream{};
  Check(deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8,
                     Z_DEFAULT_STRATEGY) == Z_OK,
        "deflateInit2");
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  // Grown as the stream comes: a bound for the whole input would touch as many bytes again.
  std::string out;
  int result = Z_OK;
  // Each pass adds 64 KiB of room and trims what deflate left unused; Z_OK means it filled the
  // room and has more, so the loop stops on Z_STREAM_END or an error.
  while (result == Z_OK) {
    const std::size_t done = out.size();
    out.resize(done + 64 * 1024);
    stream.next_out = reinterpret_cast<Bytef*>(out.data() + done);
    stream.avail_out = 64 * 1024;
    result = deflate(&stream, Z_FINISH);
    out.resize(out.size() - stream.avail_out);
  }
  // Freed before the check, so the stream is released even when Check throws.
  deflateEnd(&stream);
  Check(result == Z_STREAM_END, "deflate");
  return out;
}

} // namespace QuorvantaTest
