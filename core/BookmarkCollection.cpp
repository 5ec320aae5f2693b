#include "core/BookmarkCollection.h"

#include <string>

#include <boost/lexical_cast.hpp>
#include <boost/make_shared.hpp>
#include <pugixml.hpp>

#include "core/AtomicFileWriter.h"
#include "core/FileUtilities.h"
#include "core/Identifiers.h"
#include "core/XmlDocumentRoot.h"
#include "core/XmlFileWriteException.h"

namespace Quorvanta {

namespace {

constexpr char schemaInstanceNamespace[] = "http://www.w3.org/2001/XMLSchema-instance";

// Collects pugixml's output in memory.
class StringWriter : public pugi::xml_writer {
public:
  void write(const void* data, size_t size) override {
    text.append(static_cast<const char*>(data), size);
  }
  std::string text;
};

void AppendText(pugi::xml_node parent, const char* name, const char* text) {
  // Always a text child, so that an empty text is written as a start and an end tag.
  parent.append_child(name).append_child(pugi::node_pcdata).set_value(text);
}

std::string Document(const std::vector<Bookmark*>& bookmarks) {
  pugi::xml_document document;
  pugi::xml_node declaration = document.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "UTF-8";
  pugi::xml_node root = document.append_child("Bookmarks");
  root.append_attribute("xmlns") = BookmarkCollection::Namespace;
  root.append_attribute("xmlns:xsi") = schemaInstanceNamespace;
  root.append_attribute("xsi:schemaLocation") =
      (std::string(BookmarkCollection::Namespace) + " Quorvanta.xsd").c_str();
  for (const Bookmark* bookmark : bookmarks) {
    pugi::xml_node entry = root.append_child("Bookmark");
    AppendText(entry, "Identifier", UuidToString(bookmark->GetIdentifier()).c_str());
    AppendText(entry, "Name", bookmark->GetSeriesName().GetDisplayName().c_str());
    AppendText(entry, "Path", bookmark->GetPath());
    AppendText(entry, "Page", std::to_string(bookmark->GetPage()).c_str());
    AppendText(entry, "Created", std::to_string(bookmark->GetCreated()).c_str());
    AppendText(entry, "Description", bookmark->GetDescription());
    AppendText(entry, "Notes", bookmark->GetNotes());
  }
  StringWriter writer;
  document.save(writer, "\t", pugi::format_indent, pugi::encoding_utf8);
  return writer.text;
}

// The values of one Bookmark element, before the entry is checked. The texts point into the
// document and live as long as it does.
struct Entry {
  boost::uuids::uuid identifier{}; // nil
  const char* path = "";
  int page = -1;
  long long created = 0;
  const char* description = "";
  const char* notes = "";

  // Reads the child elements; the last of a repeated name wins. An identifier that does not
  // parse counts as absent.
  explicit Entry(const pugi::xml_node element) {
    for (const pugi::xml_node child : element.children()) {
      const std::string_view name = child.name();
      const pugi::xml_text text = child.text();
      if (name == "Identifier")
        identifier = ParseIdentifier(text.get());
      else if (name == "Path")
        path = text.get();
      else if (name == "Page")
        page = text.as_int(-1);
      else if (name == "Created")
        created = text.as_llong(0);
      else if (name == "Description")
        description = text.get();
      else if (name == "Notes")
        notes = text.get();
    }
  }

  bool IsValid() const {
    return !identifier.is_nil() && *path != '\0' && page >= 1 && created != 0;
  }

  static boost::uuids::uuid ParseIdentifier(const char* text) {
    try {
      return ParseUuid(text);
    } catch (const boost::bad_lexical_cast&) {
      return boost::uuids::uuid{};
    }
  }
};

// pugixml's loading of the file's content, read as a regular file without blocking
// (ReadWholeFile) of at most MaxEntrySize bytes; anything else (missing, a folder, a FIFO, a
// larger file) counts as a file that was not found.
pugi::xml_parse_result LoadFile(pugi::xml_document& document, const char* path) {
  std::string content;
  if (!ReadWholeFile(path, content, MaxEntrySize)) {
    pugi::xml_parse_result notFound;
    notFound.status = pugi::status_file_not_found;
    notFound.offset = 0;
    return notFound;
  }
  // Element texts are kept in their elements, not in nodes of their own: half the nodes.
  return document.load_buffer(content.data(), content.size(),
                              pugi::parse_default | pugi::parse_embed_pcdata);
}

} // namespace

Bookmark* BookmarkCollection::Find(const boost::uuids::uuid& identifier) const {
  const auto found = bookmarks.find(identifier);
  return found == bookmarks.end() ? nullptr : found->second.get();
}

void BookmarkCollection::Set(const Bookmark& bookmark) {
  bookmarks[bookmark.GetIdentifier()] = boost::make_shared<Bookmark>(bookmark);
}

void BookmarkCollection::Remove(const boost::uuids::uuid& identifier) {
  bookmarks.erase(identifier);
}

void BookmarkCollection::SetDescriptionAndNotes(const boost::uuids::uuid& identifier,
                                                const char* description, const char* notes) {
  if (Bookmark* bookmark = Find(identifier)) {
    bookmark->SetDescription(description);
    bookmark->SetNotes(notes);
  }
}

void BookmarkCollection::SetPath(const boost::uuids::uuid& identifier, const char* path) {
  if (Bookmark* bookmark = Find(identifier))
    *bookmark = Bookmark(identifier, path, bookmark->GetPage(), bookmark->GetCreated(),
                         bookmark->GetDescription(), bookmark->GetNotes());
}

std::vector<Bookmark*> BookmarkCollection::GetAll() const {
  std::vector<Bookmark*> all;
  all.reserve(bookmarks.size());
  for (const auto& entry : bookmarks)
    all.push_back(entry.second.get());
  return all;
}

void BookmarkCollection::Load(const char* path) {
  bookmarks.clear();
  pugi::xml_document document;
  const pugi::xml_node root = XmlDocumentRoot(document, LoadFile(document, path), "Bookmarks");
  for (const pugi::xml_node element : root.children("Bookmark")) {
    const Entry entry(element);
    if (entry.IsValid())
      bookmarks[entry.identifier] = boost::make_shared<Bookmark>(
          entry.identifier, entry.path, entry.page, entry.created, entry.description, entry.notes);
  }
}

void BookmarkCollection::Save(const char* path) const {
  const std::string document = Document(GetAll());
  if (static_cast<std::int64_t>(document.size()) > MaxEntrySize ||
      !AtomicFileWriter::WriteFile(path, document))
    throw XmlFileWriteException("Failed to write bookmark file.");
}

} // namespace Quorvanta
