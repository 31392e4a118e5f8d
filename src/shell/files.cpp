/*
 * Finds tazu's folder under the user's base folders and holds the run's saving switch, which the
 * first failed save turns off after a single warning.
 */
#include "shell/files.h"

namespace {

bool saving = true;

}  // namespace

std::string TazuDir(Place place) {
  const UserFolder kinds[] = {UserFolder::Config, UserFolder::Data, UserFolder::State};
  const std::string base = UserFolderPath(kinds[static_cast<size_t>(place)]);
  return base.empty() ? std::string() : InFolder(base, "tazu");
}

void SetSaving(bool on) { saving = on; }
bool Saving() { return saving; }

bool SaveFailed(const std::string& why) {
  if (saving) Warn(why + "; nothing more is saved this run");
  saving = false;
  return false;
}
