// What the files layer builds on the system's calls, the same everywhere.
#include "platform/files.h"

ReadStatus ReadWhole(const std::string& path, size_t limit, std::string* text, std::string* error) {
  text->clear();
  ReadHandle h;
  bool missing = false;
  std::string why;
  if (!OpenRead(path, limit, &h, &why, &missing)) {
    if (missing) return ReadStatus::Missing;
    *error = why;
    return ReadStatus::Failed;
  }
  char buf[65536];
  for (;;) {
    const int64_t n = ReadSome(&h, buf, sizeof buf, error);
    if (n < 0) {
      CloseRead(&h);
      return ReadStatus::Failed;
    }
    if (n == 0) break;
    text->append(buf, static_cast<size_t>(n));
    // It may have grown since it was opened.
    if (text->size() > limit) {
      *error = "larger than " + std::to_string(limit) + " bytes";
      CloseRead(&h);
      return ReadStatus::Failed;
    }
  }
  CloseRead(&h);
  return ReadStatus::Read;
}

// Both systems name a replacement NAME.tmp-XXXXXX beside the file it
// replaces; one left by a crash is taken away.
void RemoveTemporaries(const std::string& path) {
  const std::string dir = FolderOf(path);
  const std::string prefix = NameOf(path) + ".tmp-";
  std::vector<std::string> names;
  if (ListFolder(dir, &names) != ListStatus::Listed) return;
  for (const std::string& name : names)
    if (name.size() == prefix.size() + 6 && name.starts_with(prefix))
      RemoveFile(InFolder(dir, name));
}

std::string LocalTimeText(const char* format, const char* fallback) {
  std::tm local{};
  char text[64];
  if (!LocalTime(std::time(nullptr), &local) ||
      std::strftime(text, sizeof text, format, &local) == 0)
    return fallback;
  return text;
}

std::string LocalStamp() { return LocalTimeText("%Y-%m-%d %H:%M:%S", "0000-00-00 00:00:00"); }
