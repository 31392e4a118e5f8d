#include "platform/lines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <utility>

namespace {

constexpr size_t kChunk = 65536;

bool Prepare(int fd, bool owned, uint64_t limit, size_t longest, LineReader* r) {
  *r = LineReader{};
  r->fd = fd;
  r->owned = owned;
  r->limit = limit;
  r->longest = longest;
  return true;
}

}  // namespace

bool OpenLines(const std::string& path, uint64_t limit, size_t longest, LineReader* r,
               std::string* error, bool* missing) {
  if (missing != nullptr) *missing = false;
  *r = LineReader{};
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (missing != nullptr) *missing = errno == ENOENT;
    *error = std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    *error = S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a plain file";
    close(fd);
    return false;
  }
  if (static_cast<uint64_t>(st.st_size) > limit) {
    *error = "larger than " + std::to_string(limit) + " bytes";
    close(fd);
    return false;
  }
  return Prepare(fd, true, limit, longest, r);
}

bool OpenStandardInput(uint64_t limit, size_t longest, LineReader* r, std::string* error) {
  *r = LineReader{};
  struct stat st {};
  if (fstat(STDIN_FILENO, &st) != 0) {
    *error = std::strerror(errno);
    return false;
  }
  const bool fits = S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) ||
                    isatty(STDIN_FILENO) != 0;
  if (!fits) {
    *error = S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a plain file, pipe or terminal";
    return false;
  }
  if (S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) > limit) {
    *error = "larger than " + std::to_string(limit) + " bytes";
    return false;
  }
  return Prepare(STDIN_FILENO, false, limit, longest, r);
}

void LinesFromText(std::string text, uint64_t limit, size_t longest, LineReader* r) {
  Prepare(-1, false, limit, longest, r);
  r->bytes = text.size();
  r->buffer = std::move(text);
  r->end = true;
}

LineRead NextLine(LineReader* r, std::string* line, std::string* error) {
  for (;;) {
    const size_t nl = r->buffer.find('\n', r->at);
    if (nl != std::string::npos) {
      if (nl - r->at > r->longest) return LineRead::TooLong;
      line->assign(r->buffer, r->at, nl - r->at);
      r->at = nl + 1;
      return LineRead::Line;
    }
    if (r->buffer.size() - r->at > r->longest) return LineRead::TooLong;
    if (r->end || r->fd < 0) {
      if (r->bytes > r->limit) return LineRead::TooLarge;
      if (r->at >= r->buffer.size()) return LineRead::End;
      line->assign(r->buffer, r->at, std::string::npos);
      r->at = r->buffer.size();
      return LineRead::Cut;
    }
    r->buffer.erase(0, r->at);
    r->at = 0;
    const size_t had = r->buffer.size();
    r->buffer.resize(had + kChunk);
    const ssize_t n = read(r->fd, r->buffer.data() + had, kChunk);
    const int err = errno;
    r->buffer.resize(had + static_cast<size_t>(n > 0 ? n : 0));
    if (n < 0 && err == EINTR) continue;
    if (n < 0 && err == EAGAIN) {
      // A terminal or pipe left non-blocking by whoever started us: wait.
      const timespec pause{0, 10000000};
      nanosleep(&pause, nullptr);
      continue;
    }
    if (n < 0) {
      *error = std::strerror(err);
      return LineRead::Failed;
    }
    if (n == 0) r->end = true;
    r->bytes += static_cast<uint64_t>(n);
    if (r->bytes > r->limit) return LineRead::TooLarge;
  }
}

void CloseLines(LineReader* r) {
  if (r->fd >= 0 && r->owned) close(r->fd);
  *r = LineReader{};
}
