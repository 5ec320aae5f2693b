#pragma once

#include <pugixml.hpp>

namespace Quorvanta {

// The top-level element `name` of a document just parsed with `result`. Throws
// XmlFileReadException with the parser's description, ", offset" and the offset when parsing
// failed, or "The document does not contain the expected root node." when there is no such
// element (names compare exactly; no namespace processing).
pugi::xml_node XmlDocumentRoot(const pugi::xml_document& document,
                               const pugi::xml_parse_result& result, const char* name);

} // namespace Quorvanta
