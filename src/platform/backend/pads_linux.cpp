// Whether a pad may be there on Linux, without SDL: a readable input
// device with a joystick's or a pad's buttons (or a stick and no pointer),
// a readable joystick device, or a readable raw HID device (SDL reads some
// pads, the Steam Deck's among them, that way; the system makes those
// readable only for such devices). Unreadable devices are no pads: SDL
// could not read them either. New devices are watched for with inotify,
// read without blocking at each look.
#include <dirent.h>
#include <fcntl.h>
#include <linux/input.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cstring>
#include <string>

#include "platform/internal.h"

namespace {

constexpr char kInput[] = "/dev/input";
constexpr char kDev[] = "/dev";
int watch = -1;
int inputWatch = -1;

constexpr size_t kLongBits = sizeof(unsigned long) * CHAR_BIT;
using KeyBits = std::array<unsigned long, (KEY_MAX + kLongBits) / kLongBits>;
using AbsBits = std::array<unsigned long, (ABS_MAX + kLongBits) / kLongBits>;

template <size_t N>
bool Has(const std::array<unsigned long, N>& bits, unsigned bit) {
  return bit / kLongBits < N && ((bits[bit / kLongBits] >> (bit % kLongBits)) & 1UL) != 0;
}

template <size_t N>
bool AnyIn(const std::array<unsigned long, N>& bits, unsigned first, unsigned end) {
  for (unsigned b = first; b < end; ++b)
    if (Has(bits, b)) return true;
  return false;
}

bool EventDeviceIsPad(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  KeyBits keys{};
  AbsBits axes{};
  const bool read = ioctl(fd, EVIOCGBIT(EV_KEY, sizeof keys), keys.data()) >= 0 &&
                    ioctl(fd, EVIOCGBIT(EV_ABS, sizeof axes), axes.data()) >= 0;
  close(fd);
  if (!read) return true;  // a device that will not say: SDL may make a pad of it
  if (AnyIn(keys, BTN_JOYSTICK, BTN_DIGI) ||
      AnyIn(keys, BTN_TRIGGER_HAPPY, BTN_TRIGGER_HAPPY40 + 1))
    return true;
  const bool pointer = Has(keys, BTN_LEFT) || Has(keys, BTN_TOUCH) || Has(keys, BTN_TOOL_PEN) ||
                       Has(keys, BTN_TOOL_FINGER);
  return Has(axes, ABS_X) && !pointer;
}

bool Readable(const std::string& path) { return access(path.c_str(), R_OK) == 0; }

// What the devices now there say.
bool LookAtDevices() {
  if (DIR* d = opendir(kInput)) {
    bool pad = false;
    while (const dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      const std::string path = std::string(kInput) + "/" + name;
      if ((name.starts_with("js") && Readable(path)) ||
          (name.starts_with("event") && EventDeviceIsPad(path))) {
        pad = true;
        break;
      }
    }
    closedir(d);
    if (pad) return true;
  }
  DIR* d = opendir(kDev);
  if (d == nullptr) return false;
  bool pad = false;
  while (const dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name.starts_with("hidraw") && Readable(std::string(kDev) + "/" + name)) {
      pad = true;
      break;
    }
  }
  closedir(d);
  return pad;
}

// Whether the watch saw devices come or change (their permissions are set
// just after they come); false when nothing came.
bool DevicesChanged() {
  alignas(inotify_event) char buffer[4096];
  bool changed = false;
  for (;;) {
    const ssize_t n = read(watch, buffer, sizeof buffer);
    if (n <= 0) break;
    changed = true;
  }
  if (changed && inputWatch < 0)
    inputWatch = inotify_add_watch(watch, kInput, IN_CREATE | IN_ATTRIB | IN_MOVED_TO);
  return changed;
}

}  // namespace

bool PadMayBeThere() {
  if (watch < 0) {
    watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // Without a watch a pad that comes later would go unseen: let SDL look.
    if (watch < 0 || inotify_add_watch(watch, kDev, IN_CREATE | IN_ATTRIB | IN_MOVED_TO) < 0)
      return true;
    inputWatch = inotify_add_watch(watch, kInput, IN_CREATE | IN_ATTRIB | IN_MOVED_TO);
    return LookAtDevices();
  }
  return DevicesChanged() && LookAtDevices();
}

void StopPadWatch() {
  if (watch >= 0) close(watch);
  watch = -1;
  inputWatch = -1;
}
