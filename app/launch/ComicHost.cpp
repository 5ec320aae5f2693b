/*
 * Keeps the one registered host in a file-scope pointer; a host being destroyed clears it only if
 * it is still the registered one.
 */
#include "app/launch/ComicHost.h"

namespace {

ComicHost* currentHost = nullptr;

} // namespace

ComicHost::~ComicHost() {
  Unregister(this);
}

ComicHost* ComicHost::Current() {
  return currentHost;
}

void ComicHost::Register(ComicHost* host) {
  currentHost = host;
}

void ComicHost::Unregister(ComicHost* host) {
  if (currentHost == host)
    currentHost = nullptr;
}
