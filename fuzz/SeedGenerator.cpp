// Writes the seed corpora of the fuzz targets: <folder>/<target>/<case>. Archives come from the
// tests' fixture builders; the text formats are written here. Every seed is small and valid or
// damaged in one known way, so the fuzzer starts from each branch of its reader.
//
//   quorvanta_fuzz_seeds <folder>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/core/Rar4Builder.h"
#include "tests/support/core/ZipBuilder.h"

namespace {

using QuorvantaTest::Rar4Entry;
using QuorvantaTest::ZipEntry;
using QuorvantaTest::ZipMethod;

// One text seed, written byte for byte to <folder>/<target>/<name>; the target must be one of the
// six folders main creates, or the open fails and main returns 1.
struct TextSeed {
  const char* target;
  const char* name;
  std::string bytes;
};

// The same short bytes are the contents of every page entry in the archive seeds, so those seeds
// differ only in names, methods, flags and sizes around them.
const std::string page = "\xff\xd8\xff\xe0 page bytes \xff\xd9";
const std::string comicInfo = "<?xml version=\"1.0\"?>\n<ComicInfo><Series>Saga</Series>"
                              "<Number>1</Number><Manga>Yes</Manga></ComicInfo>\n";

// Each pair is a seed file name and its entries. page02 comes before page01 so any reordering by
// name is exercised. The 296-character stem plus ".png" makes a 300-byte name. "declared-larger"
// passes 1u << 20, which is 1,048,576, beside a payload of a few bytes.
void BuildZips(const std::string& folder) {
  const std::vector<std::pair<const char*, std::vector<ZipEntry>>> zips = {
      {"pages-and-comicinfo",
       {{"page02.jpg", page},
        {"page01.jpg", page, ZipMethod::Deflated},
        {"ComicInfo.xml", comicInfo, ZipMethod::Deflated}}},
      {"folder-and-case-twins",
       {{"pages/", ""}, {"pages/PAGE01.JPG", page}, {"pages/page01.jpg", "x"}}},
      {"empty", {}},
      {"name-300-bytes", {{std::string(296, 'n') + ".png", page}}},
      {"name-not-utf8", {{"p\xe9ge.jpg", page}}},
      {"deflate-damaged",
       {{"page.jpg", page, ZipMethod::Deflated, std::string("\x05\xff\x00junk", 8)}}},
      {"declared-larger", {{"page.jpg", page, ZipMethod::Stored, std::nullopt, 1u << 20}}},
  };
  // Each archive is written straight into `folder` under its case name, so the file name is the
  // seed's name.
  for (const auto& [name, entries] : zips)
    QuorvantaTest::BuildZip(folder + "/" + name, entries);
}

// The third and fourth entry flags are each set in one case only: the third in "folder" (an entry
// with empty contents) and the fourth in "encrypted". "declared-larger" again passes 1,048,576.
void BuildRars(const std::string& folder) {
  const std::vector<std::pair<const char*, std::vector<Rar4Entry>>> rars = {
      {"pages-and-comicinfo",
       {{"page02.jpg", page}, {"page01.jpg", page}, {"ComicInfo.xml", comicInfo}}},
      {"folder", {{"Extras", "", true}, {"Extras/page01.jpg", page}}},
      {"unicode-name", {{"S\xc3\xa4ga 01.jpg", page}}},
      {"encrypted", {{"page01.jpg", page, false, true}}},
      {"declared-larger", {{"page01.jpg", page, false, false, 1u << 20}}},
  };
  for (const auto& [name, entries] : rars)
    QuorvantaTest::BuildRar4(folder + "/" + name, entries);
  // A complete two-entry archive is built in memory and only its first 40 bytes are kept, so the
  // file ends partway through. substr would keep the whole string if it were shorter than 40
  // bytes.
  const std::string whole = QuorvantaTest::Rar4Bytes({{"page01.jpg", page}, {"page02.jpg", page}});
  std::ofstream(folder + "/truncated-in-header", std::ios::binary) << whole.substr(0, 40);
}

// Prefixes the little-endian byte order mark FF FE and follows each char with a zero byte, which
// is right only for ASCII input: "<a>" becomes 2 + 3 × 2 = 8 bytes.
std::string Utf16Le(const std::string& ascii) {
  std::string bytes = "\xff\xfe";
  for (char c : ascii) {
    bytes += c;
    bytes += '\0';
  }
  return bytes;
}

// The full ComicInfo seed also carries a padded Year, an entity and a <br/> inside Summary, and a
// second Title written as CDATA, so a reader meets duplicate and unusual content as well as every
// field.
std::vector<TextSeed> TextSeeds() {
  const std::string allFields =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ComicInfo "
      "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n  <Title>The Way</Title>\n"
      "  <Series>Saga</Series>\n  <Number>1.5</Number>\n  <Count>54</Count>\n"
      "  <Volume>2</Volume>\n  <AlternateSeries>A</AlternateSeries>\n"
      "  <AlternateNumber>3</AlternateNumber>\n  <AlternateCount>4</AlternateCount>\n"
      "  <Summary>Text &amp; more<br/>after</Summary>\n  <Notes>n</Notes>\n"
      "  <Year> 2012 </Year>\n  <Month>3</Month>\n  <Writer>W</Writer>\n"
      "  <Penciller>P</Penciller>\n  <Inker>I</Inker>\n  <Colorist>C</Colorist>\n"
      "  <Letterer>L</Letterer>\n  <CoverArtist>CA</CoverArtist>\n  <Editor>E</Editor>\n"
      "  <Publisher>Pub</Publisher>\n  <Imprint>Imp</Imprint>\n  <Genre>G</Genre>\n"
      "  <Web>http://example.invalid/</Web>\n  <PageCount>22</PageCount>\n"
      "  <LanguageISO>en</LanguageISO>\n  <Format>Digital</Format>\n"
      "  <Characters>X</Characters>\n  <Teams>T</Teams>\n  <Locations>Lo</Locations>\n"
      "  <BlackAndWhite>No</BlackAndWhite>\n  <Manga>YesAndRightToLeft</Manga>\n"
      "  <Title><![CDATA[second <title>]]></Title>\n</ComicInfo>\n";
  const std::string bookmark =
      "\t<Bookmark>\n\t\t<Identifier>0f8fad5b-d9cb-469f-a165-70867728950e</Identifier>\n"
      "\t\t<Name>Batman V2 #12</Name>\n\t\t<Path>/comics/Batman V2 012.cbz</Path>\n"
      "\t\t<Page>3</Page>\n\t\t<Created>1355270400</Created>\n"
      "\t\t<Description>a &amp; b</Description>\n\t\t<Notes />\n\t</Bookmark>\n";
  const std::string bookmarksHead =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Bookmarks xmlns=\"urn:quorvanta:bookmarks\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xsi:schemaLocation=\"urn:quorvanta:bookmarks Quorvanta.xsd\">\n";
  // The settings text mixes ';' and '#' comments, spaces around '=', a quoted value with padding,
  // a value that itself contains '=', %% sequences, a blank line and a second [General] section
  // after [Libraries].
  const std::string settings =
      "; personal settings\n[General]\nBackground=#202020\nZoom = 1.5\nTitle=\" padded \"\n"
      "Path=/comics/a=b\nNotes=line%%n%%break%%r%%\n\n[Libraries]\nCount=2\nName0=Main\n"
      "Path0=/comics\n# comment\n[General]\nLate=1\n";
  // The same settings with each "\n" expanded to "\r\n" and nothing else changed.
  std::string crlf;
  for (char c : settings)
    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  // The inifile and seriesname seeds hold several inputs separated by zero bytes. Each starts as a
  // std::string so that + '\0' appends a byte; a bare literal would end at its first zero.
  return {
      {"comicinfo", "all-fields", allFields},
      {"comicinfo", "root-only", "<ComicInfo/>"},
      {"comicinfo", "utf16", Utf16Le("<ComicInfo><Title>T</Title></ComicInfo>")},
      {"comicinfo", "doctype-entity",
       "<!DOCTYPE ComicInfo [<!ENTITY e \"x\">]><ComicInfo><Title>&e;&#x41;</Title></ComicInfo>"},
      {"comicinfo", "wrong-root", "<comicinfo><Title>T</Title></comicinfo>"},
      {"bookmarks", "one", bookmarksHead + bookmark + "</Bookmarks>\n"},
      {"bookmarks", "empty", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Bookmarks />\n"},
      {"bookmarks", "duplicate-and-invalid",
       "<Bookmarks>" + bookmark + bookmark +
           "<Bookmark><Identifier>nope</Identifier><Path>p</Path><Page>1</Page>"
           "<Created>-5</Created></Bookmark><Bookmark><Identifier>"
           "1f8fad5b-d9cb-469f-a165-70867728950e</Identifier><Path><![CDATA[ c ]]></Path>"
           "<Page>2</Page><Created>-5</Created><Notes>&#13;x</Notes></Bookmark></Bookmarks>"},
      {"inifile", "settings", settings},
      {"inifile", "settings-crlf", crlf},
      {"inifile", "lone-cr-and-value",
       std::string(" [General] \r a = b \r[General]\rx=1") + '\0' + "\"quoted\""},
      {"inifile", "value-with-breaks", settings + '\0' + " two\nlines\r "},
      {"seriesname", "volume-issue",
       std::string("Batman V2 012 (2012).cbz") + '\0' + "batman - vol 2 - 012" + '\0' +
           "Batman 10"},
      {"seriesname", "part-and-decimal",
       std::string("Invincible Vol 2 012 Pt 2") + '\0' + "Saga #1.5" + '\0' +
           "D:\\comics\\Sandman Part 3.cbr"},
      {"seriesname", "no-match",
       std::string("/comics/.cbz") + '\0' + "Watchmen 01 of 12" + '\0' +
           "Saga 054 (2018) (digital)"},
  };
}

} // namespace

// Exits with 2 on a wrong argument count and 1 when a text seed cannot be written; otherwise 0.
// create_directories throws when it fails, which ends the program before any seed is written.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  for (const char* target : {"zip", "rar", "comicinfo", "inifile", "bookmarks", "seriesname"})
    std::filesystem::create_directories(folder + "/" + target);
  // The archive seeds go into the zip and rar folders before any text seed is written.
  BuildZips(folder + "/zip");
  BuildRars(folder + "/rar");
  for (const TextSeed& seed : TextSeeds()) {
    // The file is opened in binary so the "\r" and zero bytes in the seeds reach the file
    // unchanged on every platform.
    std::ofstream out(folder + "/" + seed.target + "/" + seed.name, std::ios::binary);
    out << seed.bytes;
    if (!out) {
      std::fprintf(stderr, "cannot write the seed %s/%s\n", seed.target, seed.name);
      return 1;
    }
  }
  return 0;
}
