#pragma once

#include <string>

#include "core/VByteArray.h"

namespace Quorvanta {

// The metadata record of a comic, parsed from its ComicInfo XML document: 31 fields filled from
// the children of the root element "ComicInfo" with the same names. Texts are empty, numbers -1
// and the two flags 0 (not stated) when their element is absent; a flag is 1 for "Yes" and 2 for
// "No". Bad values never fail: a number that is not one reads as 0, another flag text is ignored.
// A plain value.
class ComicInfo {
public:
  // Parses `document` as NUL-terminated UTF-8. Throws XmlFileReadException with the parser's
  // description and offset when it is not well-formed, or "The document does not contain the
  // expected root node." when it has no top-level "ComicInfo" element.
  explicit ComicInfo(const VByteArray& document);

  std::string GetTitle() const { return title; }
  std::string GetSeries() const { return series; }
  std::string GetNumber() const { return number; }
  int GetVolume() const { return volume; }
  std::string GetSummary() const { return summary; }
  int GetYear() const { return year; }
  int GetMonth() const { return month; }
  std::string GetWriter() const { return writer; }
  std::string GetPenciller() const { return penciller; }
  std::string GetInker() const { return inker; }
  std::string GetColorist() const { return colorist; }
  std::string GetLetterer() const { return letterer; }
  std::string GetCoverArtist() const { return coverArtist; }
  std::string GetEditor() const { return editor; }
  std::string GetPublisher() const { return publisher; }
  std::string GetImprint() const { return imprint; }
  std::string GetGenre() const { return genre; }
  std::string GetWeb() const { return web; }
  int GetPageCount() const { return pageCount; }
  std::string GetLanguageIso() const { return languageIso; }
  std::string GetFormat() const { return format; }
  std::string GetCharacters() const { return characters; }
  std::string GetTeams() const { return teams; }
  std::string GetLocations() const { return locations; }
  int GetBlackAndWhite() const { return blackAndWhite; }
  int GetManga() const { return manga; }

private:
  std::string title;
  std::string series;
  std::string number;
  int count = -1;
  int volume = -1;
  std::string alternateSeries;
  std::string alternateNumber;
  int alternateCount = -1;
  std::string summary;
  std::string notes;
  int year = -1;
  int month = -1;
  std::string writer;
  std::string penciller;
  std::string inker;
  std::string colorist;
  std::string letterer;
  std::string coverArtist;
  std::string editor;
  std::string publisher;
  std::string imprint;
  std::string genre;
  std::string web;
  int pageCount = -1;
  std::string languageIso;
  std::string format;
  std::string characters;
  std::string teams;
  std::string locations;
  int blackAndWhite = 0;
  int manga = 0;
};

} // namespace Quorvanta
