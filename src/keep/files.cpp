/*
 * Finds the game's folders and holds two flags for the run, which start on and which callers ask
 * before writing.
 */
#include "keep/files.h"

namespace {

bool saving = true;
bool keepingRecordings = true;

}  // namespace

std::string TazuDir(Place place) {
  // Indexed by Place, so the order must match that enum: Place::State is 2 and picks
  // UserFolder::State.
  const UserFolder kinds[] = {UserFolder::Config, UserFolder::Data, UserFolder::State};
  const std::string base = UserFolderPath(kinds[static_cast<size_t>(place)]);
  return base.empty() ? std::string() : InFolder(base, "tazu");
}

void SetSaving(bool on) {
  saving = on;
  keepingRecordings = true;
}
bool Saving() { return saving; }
bool KeepingRecordings() { return keepingRecordings; }
void StopKeepingRecordings() { keepingRecordings = false; }

bool SaveFailed(const std::string& why) {
  if (saving) Warn(why + "; nothing more is saved this run");
  saving = false;
  return false;
}
