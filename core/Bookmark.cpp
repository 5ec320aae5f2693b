/*
 * Builds bookmarks from stored values or anew with a fresh identifier and the current time,
 * mapping null texts to empty strings.
 */
#include "core/Bookmark.h"

#include <chrono>

#include "core/Identifiers.h"

namespace Quorvanta {

namespace {

std::string TextOrEmpty(const char* text) {
  return text ? text : "";
}

std::int64_t SecondsSinceEpoch() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace

// The series name and the path are both built from the same pointer, so they always agree.
Bookmark::Bookmark(const boost::uuids::uuid& identifier, const char* path, int page,
                   std::int64_t created, const char* description, const char* notes)
    : identifier(identifier), name(path), path(path), page(page), notes(TextOrEmpty(notes)),
      description(TextOrEmpty(description)), created(created) {}

Bookmark::Bookmark(const char* path, int page, const char* description, const char* notes)
    : Bookmark(GenerateUuid(), path, page, SecondsSinceEpoch(), description, notes) {}

void Bookmark::SetDescription(const char* text) {
  description = TextOrEmpty(text);
}

void Bookmark::SetNotes(const char* text) {
  notes = TextOrEmpty(text);
}

} // namespace Quorvanta
