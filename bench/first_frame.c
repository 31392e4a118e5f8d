/* Start-up time of a program to its first frame on the screen: starts the
 * command, finds its window (by _NET_WM_PID among the window manager's
 * clients) and reads the window's pixels every 2 ms until the bottom-left
 * pixel has the status bar's grey 0x808080; prints the milliseconds since
 * the start, then ends the program with SIGTERM. Exit status 1 when no
 * such frame came within 20 s.
 * Built by bench/cpu.sh: cc first_frame.c $(pkg-config --cflags --libs x11)
 * Usage: first_frame COMMAND [ARGS...]   (needs DISPLAY and a window manager) */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <stdio.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

/* Windows come and go while we look: their errors are expected. */
static int ignore_errors(Display* d, XErrorEvent* e) {
  (void)d;
  (void)e;
  return 0;
}

static unsigned long cardinal(Display* d, Window w, Atom prop, unsigned long index, int* ok) {
  Atom type;
  int format;
  unsigned long n = 0, after = 0;
  unsigned char* data = NULL;
  unsigned long value = 0;
  *ok = 0;
  if (XGetWindowProperty(d, w, prop, 0, 4096, False, AnyPropertyType, &type, &format, &n, &after,
                         &data) == Success &&
      data != NULL && format == 32 && index < n) {
    value = ((unsigned long*)data)[index];
    *ok = 1;
  }
  if (data) XFree(data);
  return value;
}

static Window find_window(Display* d, pid_t pid) {
  Atom list = XInternAtom(d, "_NET_CLIENT_LIST", False);
  Atom wmpid = XInternAtom(d, "_NET_WM_PID", False);
  for (unsigned long i = 0;; i++) {
    int ok;
    Window w = (Window)cardinal(d, DefaultRootWindow(d), list, i, &ok);
    if (!ok) return 0;
    if ((pid_t)cardinal(d, w, wmpid, 0, &ok) == pid && ok) return w;
  }
}

static unsigned long last_pixel = 0;

static int shows_frame(Display* d, Window w) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable || a.height < 1) return 0;
  XImage* img = XGetImage(d, w, 0, a.height - 1, 1, 1, AllPlanes, ZPixmap);
  if (img == NULL) return 0;
  last_pixel = XGetPixel(img, 0, 0) & 0xFFFFFF;
  XDestroyImage(img);
  return last_pixel == 0x808080;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: first_frame COMMAND [ARGS...]\n");
    return 2;
  }
  Display* d = XOpenDisplay(NULL);
  if (d == NULL) {
    fprintf(stderr, "first_frame: no display\n");
    return 2;
  }
  XSetErrorHandler(ignore_errors);
  const double start = now_ms();
  pid_t pid = fork();
  if (pid == 0) {
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  int found = 0;
  Window w = 0;
  const struct timespec pause = {0, 2000000};
  while (now_ms() - start < 20000) {
    if (w == 0) w = find_window(d, pid);
    if (w != 0 && shows_frame(d, w)) {
      found = 1;
      break;
    }
    if (waitpid(pid, NULL, WNOHANG) == pid) return 1;
    nanosleep(&pause, NULL);
  }
  const double ms = now_ms() - start;
  kill(pid, SIGTERM);
  waitpid(pid, NULL, 0);
  XCloseDisplay(d);
  if (!found) {
    if (w == 0) fprintf(stderr, "first_frame: no window of process %d within 20 s\n", (int)pid);
    else
      fprintf(stderr, "first_frame: window 0x%lx, its bottom-left pixel still 0x%06lx after 20 s\n",
              (unsigned long)w, last_pixel);
    return 1;
  }
  printf("%.1f\n", ms);
  return 0;
}
