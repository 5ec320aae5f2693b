/*
 * Turns a pugixml parse result into the document's expected top-level element, or into an
 * XmlFileReadException.
 */
#include "core/XmlDocumentRoot.h"

#include <string>

#include "core/XmlFileReadException.h"

namespace Quorvanta {

pugi::xml_node XmlDocumentRoot(const pugi::xml_document& document,
                               const pugi::xml_parse_result& result, const char* name) {
  if (!result) {
    // The offset follows ", offset" directly, so a failure at offset 12 ends in ", offset12".
    const std::string message =
        std::string(result.description()) + ", offset" + std::to_string(result.offset);
    throw XmlFileReadException(message.c_str());
  }
  const pugi::xml_node root = document.child(name);
  if (!root)
    throw XmlFileReadException("The document does not contain the expected root node.");
  return root;
}

} // namespace Quorvanta
