// PNG files left out, for the script reader's fuzzer: a `shot` line may name
// any path, and a fuzzer must not write it. The writers accept what the real
// ones would try to write and write nothing; an empty path or a directory
// fails as it would for real.
#include <string>
#include <vector>

#include "platform/png.h"
#include "platform/video.h"
#include "platform/window.h"

// How many files would have been written: a recording must write none.
int fuzzFilesWritten = 0;

namespace {

bool Writable(const std::string& path) {
  ++fuzzFilesWritten;
  return !path.empty() && path.back() != '/';
}

}  // namespace

bool WritePng(const std::string& path, const std::vector<Color>& pixels, int width, int height) {
  return Writable(path) && width > 0 && height > 0 &&
         pixels.size() == static_cast<size_t>(width) * static_cast<size_t>(height);
}

bool WriteWindowPng(const std::string& path) { return WritePng(path, WindowImage(), 320, 400); }

bool ReadPng(const std::string&, std::vector<Color>*, int*, int*) { return false; }

bool WritePngRgba(const std::string& path, const std::vector<uint32_t>& pixels, int width,
                  int height) {
  return Writable(path) && width > 0 && height > 0 &&
         pixels.size() == static_cast<size_t>(width) * static_cast<size_t>(height);
}
