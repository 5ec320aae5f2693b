#pragma once

#include <map>
#include <vector>

#include <boost/shared_ptr.hpp>
#include <boost/uuid/uuid.hpp>

#include "core/Bookmark.h"

namespace Quorvanta {

// All bookmarks of the program (or of one imported file), keyed by identifier, in the order of
// the identifiers' bytes (which is also the order of their text forms). The collection owns its
// bookmarks: Set stores a new copy. Copying a collection shares the bookmark objects. Pointers
// from Find and GetAll stay valid until that entry is removed or replaced, or the collection is
// loaded again or destroyed. No notion of unsaved changes; GUI thread only.
//
// The bookmark file (UTF-8, tab indentation, LF line ends):
//   <?xml version="1.0" encoding="UTF-8"?>
//   <Bookmarks xmlns="..." xmlns:xsi="..." xsi:schemaLocation="... Quorvanta.xsd">
//   	<Bookmark>
//   		<Identifier>, <Name>, <Path>, <Page>, <Created>, <Description>, <Notes>
//   	</Bookmark>
//   </Bookmarks>
// Name is written for readers of the file and never read back.
class BookmarkCollection {
public:
  // The file format's default namespace, the first half of its schema location.
  static constexpr char Namespace[] = "urn:tolvenex:quorvanta:bookmarks:1";

  // The stored bookmark, or null.
  Bookmark* Find(const boost::uuids::uuid& identifier) const;
  // Stores a copy, replacing any bookmark with the same identifier.
  void Set(const Bookmark& bookmark);
  void Remove(const boost::uuids::uuid& identifier);
  // These do nothing for an identifier that is not stored.
  void SetDescriptionAndNotes(const boost::uuids::uuid& identifier, const char* description,
                              const char* notes);
  // Moves the bookmark to another comic file; identifier, page, time and texts stay.
  void SetPath(const boost::uuids::uuid& identifier, const char* path);
  // Every stored bookmark in key order (non-owning).
  std::vector<Bookmark*> GetAll() const;

  // Replaces the content with the file's bookmarks. The collection is emptied first, so it is
  // empty after any failure. Throws XmlFileReadException with the parser's description, ", offset"
  // and the offset, or "The document does not contain the expected root node.". Entries without
  // a valid identifier, a path, a positive page or a non-zero time are skipped.
  void Load(const char* path);
  // Writes every bookmark through a temporary file renamed over `path`. Throws
  // XmlFileWriteException "Failed to write bookmark file." when the file cannot be written or
  // would be larger than Load reads (MaxEntrySize); the old file then stays as it was.
  void Save(const char* path) const;

private:
  std::map<boost::uuids::uuid, boost::shared_ptr<Bookmark>> bookmarks;
};

} // namespace Quorvanta
