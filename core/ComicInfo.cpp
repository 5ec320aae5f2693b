/*
 * Fills a ComicInfo from its XML document by matching each child of the root element against a
 * table of element names. Each row names an element, how its text is converted and the member it
 * writes, a string or an int. XmlDocumentRoot checks the parse result and the root name before the
 * loop. A child that matches no row is ignored, and a repeated element overwrites the earlier
 * value.
 */
#include "core/ComicInfo.h"

#include <cstring>
#include <string>

#include <pugixml.hpp>

#include "core/TextUtilities.h"
#include "core/XmlDocumentRoot.h"

namespace Quorvanta {

namespace {

enum class FieldKind { Text, Number, Flag };

} // namespace

ComicInfo::ComicInfo(const VByteArray& document) {
  // Text rows set only `text`; Number and Flag rows set only `value`.
  struct Field {
    const char* element;
    FieldKind kind;
    std::string ComicInfo::*text;
    int ComicInfo::*value;
  };
  using K = FieldKind;
  // Static, so the table is built once; each child is matched by a linear search of the 31 rows.
  static const Field fields[] = {
      {"Title", K::Text, &ComicInfo::title, nullptr},
      {"Series", K::Text, &ComicInfo::series, nullptr},
      {"Number", K::Text, &ComicInfo::number, nullptr},
      {"Count", K::Number, nullptr, &ComicInfo::count},
      {"Volume", K::Number, nullptr, &ComicInfo::volume},
      {"AlternateSeries", K::Text, &ComicInfo::alternateSeries, nullptr},
      {"AlternateNumber", K::Text, &ComicInfo::alternateNumber, nullptr},
      {"AlternateCount", K::Number, nullptr, &ComicInfo::alternateCount},
      {"Summary", K::Text, &ComicInfo::summary, nullptr},
      {"Notes", K::Text, &ComicInfo::notes, nullptr},
      {"Year", K::Number, nullptr, &ComicInfo::year},
      {"Month", K::Number, nullptr, &ComicInfo::month},
      {"Writer", K::Text, &ComicInfo::writer, nullptr},
      {"Penciller", K::Text, &ComicInfo::penciller, nullptr},
      {"Inker", K::Text, &ComicInfo::inker, nullptr},
      {"Colorist", K::Text, &ComicInfo::colorist, nullptr},
      {"Letterer", K::Text, &ComicInfo::letterer, nullptr},
      {"CoverArtist", K::Text, &ComicInfo::coverArtist, nullptr},
      {"Editor", K::Text, &ComicInfo::editor, nullptr},
      {"Publisher", K::Text, &ComicInfo::publisher, nullptr},
      {"Imprint", K::Text, &ComicInfo::imprint, nullptr},
      {"Genre", K::Text, &ComicInfo::genre, nullptr},
      {"Web", K::Text, &ComicInfo::web, nullptr},
      {"PageCount", K::Number, nullptr, &ComicInfo::pageCount},
      {"LanguageISO", K::Text, &ComicInfo::languageIso, nullptr},
      {"Format", K::Text, &ComicInfo::format, nullptr},
      {"Characters", K::Text, &ComicInfo::characters, nullptr},
      {"Teams", K::Text, &ComicInfo::teams, nullptr},
      {"Locations", K::Text, &ComicInfo::locations, nullptr},
      {"BlackAndWhite", K::Flag, nullptr, &ComicInfo::blackAndWhite},
      {"Manga", K::Flag, nullptr, &ComicInfo::manga},
  };

  pugi::xml_document xml;
  const pugi::xml_node root = XmlDocumentRoot(xml, xml.load_string(document.Data()), "ComicInfo");

  for (const pugi::xml_node node : root.children()) {
    for (const Field& field : fields) {
      // The comparison is case-sensitive: "title" matches no row.
      if (std::strcmp(node.name(), field.element) != 0)
        continue;
      const char* text = node.text().get();
      switch (field.kind) {
      case FieldKind::Text:
        this->*field.text = text;
        break;
      case FieldKind::Number:
        this->*field.value = ParseInt(text);
        break;
      case FieldKind::Flag:
        // Only exact "Yes" and "No" change the flag; "yes" leaves it as it was, 0 unless an
        // earlier element set it.
        if (std::strcmp(text, "Yes") == 0)
          this->*field.value = 1;
        else if (std::strcmp(text, "No") == 0)
          this->*field.value = 2;
        break;
      }
      // The first matching row ends the search; the element names in the table differ, so no later
      // row could match.
      break;
    }
  }
}

} // namespace Quorvanta
