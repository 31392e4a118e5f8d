// The files layer under the player's files, on the real file system of a
// temporary folder: reading bounded (a FIFO, a folder, a device and a file
// too large refused at once, in one clear reason), writing safely, moving
// aside, the lock against a second copy, making new files and folders,
// listing, and the paths and process facts the rest builds on.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files.h"

namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder of its own and removes it afterwards, so that no test sees
// another's files. Put and Get use the standard streams and not the files layer, which keeps what
// a test prepares and inspects independent of the calls it checks. The tests compare statuses,
// exact error texts and often the folder's whole listing, so a stray file fails them too. The last
// two tests need no folder and stand outside the fixture.
class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the six X's, so this must be a writable array, and dir
    // can be set only after the call.
    char pattern[] = "/tmp/tazu-files.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string At(const std::string& name) const { return dir + "/" + name; }
  void Put(const std::string& name, const std::string& text) const {
    std::ofstream(At(name), std::ios::binary) << text;
  }
  std::string Get(const std::string& name) const {
    std::ifstream in(At(name), std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
    // A directory iterator promises no order; sorting lets tests compare the whole list.
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string dir;
};

// The limit is inclusive: ten bytes are read with a limit of 10 and refused with 9. Links are
// followed, so one to a plain file reads as that file, and one to nothing counts as missing, not
// as a failure.
TEST_F(Files, ReadsOnlyAPlainFileWithinItsLimit) {
  Put("ten", "0123456789");
  Put("empty", "");
  ASSERT_EQ(mkfifo(At("fifo").c_str(), 0600), 0);
  fs::create_directory(At("folder"));
  fs::create_symlink(At("ten"), At("link"));
  fs::create_symlink(At("nothing"), At("dangling"));
  const struct {
    std::string path;
    size_t limit;
    ReadStatus status;
    std::string text, error;
  } cases[] = {
      {At("ten"), 10, ReadStatus::Read, "0123456789", ""},
      {At("ten"), 100, ReadStatus::Read, "0123456789", ""},
      {At("ten"), 9, ReadStatus::Failed, "", "larger than 9 bytes"},
      {At("empty"), 0, ReadStatus::Read, "", ""},
      {At("link"), 10, ReadStatus::Read, "0123456789", ""},
      {At("missing"), 10, ReadStatus::Missing, "", ""},
      {At("dangling"), 10, ReadStatus::Missing, "", ""},
      // Opened without blocking, though no writer ever comes.
      {At("fifo"), 10, ReadStatus::Failed, "", "not a plain file"},
      {At("folder"), 10, ReadStatus::Failed, "", "a folder, not a file"},
      {"/dev/zero", 10, ReadStatus::Failed, "", "not a plain file"},
      {"/dev/null", 10, ReadStatus::Failed, "", "not a plain file"},
  };
  for (const auto& c : cases) {
    // Starting with old text shows that ReadWhole empties it for missing and refused files too.
    std::string text = "left over", error;
    EXPECT_EQ(ReadWhole(c.path, c.limit, &text, &error), c.status) << c.path;
    EXPECT_EQ(text, c.text) << c.path;
    EXPECT_EQ(error, c.error) << c.path;
    // The reader a line at a time opens by the same rules.
    ReadHandle h;
    // Starts true so that OpenRead has to clear it, both on success and on a refusal for another
    // reason than absence.
    bool missing = true;
    error.clear();
    EXPECT_EQ(OpenRead(c.path, c.limit, &h, &error, &missing), c.status == ReadStatus::Read)
        << c.path;
    EXPECT_EQ(missing, c.status == ReadStatus::Missing) << c.path;
    if (c.status == ReadStatus::Failed) {
      EXPECT_EQ(error, c.error) << c.path;
    }
    CloseRead(&h);
  }
  // A file with no read permission says so, in the system's words.
  if (geteuid() != 0) {
    Put("secret", "x");
    fs::permissions(At("secret"), fs::perms::none);
    std::string text, error;
    EXPECT_EQ(ReadWhole(At("secret"), 10, &text, &error), ReadStatus::Failed);
    EXPECT_EQ(error, "Permission denied");
  }
}

TEST_F(Files, WritesSafelyOrLeavesTheOldFile) {
  std::string error;
  ASSERT_TRUE(WriteSafely(At("settings"), "first\n", &error)) << error;
  EXPECT_EQ(Get("settings"), "first\n");
  // Exact equality: the owner may read and write, and group and others have no bits at all.
  EXPECT_EQ(fs::status(At("settings")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(WriteSafely(At("settings"), "second\n", &error)) << error;
  EXPECT_EQ(Get("settings"), "second\n");
  EXPECT_EQ(Names(), std::vector<std::string>{"settings"});  // no temporary left behind
  // Where it cannot be written: one reason naming the file, nothing left.
  EXPECT_FALSE(WriteSafely(At("no/such/folder/file"), "x", &error));
  EXPECT_EQ(error, "cannot write " + At("no/such/folder/file") + ": No such file or directory");
  // A folder in the way stays as it was.
  fs::create_directory(At("taken"));
  EXPECT_FALSE(WriteSafely(At("taken"), "x", &error));
  EXPECT_TRUE(fs::is_directory(At("taken")));
  // The full listing shows that the failed write onto the folder added no other name beside it.
  EXPECT_EQ(Names(), (std::vector<std::string>{"settings", "taken"}));
}

// A temporary is the file's own name, ".tmp-" and exactly six characters: AbC123 and zzzzzz go,
// while one character, seven characters, another file's temporary and the lock stay.
TEST_F(Files, RemovesOnlyItsOwnTemporaries) {
  for (const char* name : {"bests", "bests.tmp-AbC123", "bests.tmp-zzzzzz", "bests.tmp-1",
                           "bests.tmp-1234567", "other.tmp-abcdef", "bests.lock"})
    Put(name, "x");
  RemoveTemporaries(At("bests"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"bests", "bests.lock", "bests.tmp-1",
                                               "bests.tmp-1234567", "other.tmp-abcdef"}));
}

TEST_F(Files, MovesAsideNeverOverAnother) {
  std::vector<std::string> moved;
  // Three moves in quick succession usually fall within one second, which makes the stamps
  // collide.
  for (int i = 0; i < 3; ++i) {
    Put("bests", "copy " + std::to_string(i));
    moved.push_back(MoveAside(At("bests"), "damaged"));
    ASSERT_FALSE(moved.back().empty());
    EXPECT_FALSE(fs::exists(At("bests")));
  }
  const std::string base = moved[0];
  const std::string prefix = At("bests.damaged-");
  ASSERT_TRUE(base.starts_with(prefix)) << base;
  const std::string stamp = base.substr(prefix.size());
  // Eight digits, a hyphen and six digits make 15, which puts the hyphen at index 8.
  ASSERT_EQ(stamp.size(), 15u) << stamp;  // YYYYMMDD-HHMMSS
  EXPECT_EQ(stamp[8], '-');
  EXPECT_EQ(stamp.find_first_not_of("0123456789-"), std::string::npos);
  // Each copy must still hold its own text, which fails if a later move replaced an earlier one.
  for (int i = 0; i < 3; ++i) {
    std::ifstream in(moved[i]);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "copy " + std::to_string(i)) << moved[i];
  }
  // Within one second the later ones are numbered; across a second boundary
  // each has its own stamp.
  if (moved[2].starts_with(base)) {
    EXPECT_EQ(moved[2], base + "-2");
  }
  EXPECT_EQ(MoveAside(At("missing"), "damaged"), "");
}

TEST_F(Files, LockKeepsASecondCopyOut) {
  FileLock lock;
  std::string error;
  ASSERT_TRUE(Lock(At("bests.lock"), &lock, &error)) << error;
  // A second copy of the game, here another open of the file, cannot have it.
  const int other = open(At("bests.lock").c_str(), O_RDWR);
  ASSERT_GE(other, 0);
  EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
  // Another process waits for it, and has it once it is let go.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A forked child shares the parent's opening, and a flock lock can last while any copy of the
    // descriptor is open. Kept open here, the child's copy could make it wait for itself.
    close(static_cast<int>(lock.fd));  // the parent's, shared across the fork
    FileLock theirs;
    std::string why;
    // _exit leaves without running the test program's exit handlers or flushing its copied
    // buffers; the exit code carries the result back.
    _exit(Lock(At("bests.lock"), &theirs, &why) ? 0 : 1);
  }
  usleep(100000);
  int status = 0;
  // With WNOHANG, waitpid returns 0 while the child is still running.
  EXPECT_EQ(waitpid(child, &status, WNOHANG), 0);  // still waiting
  Unlock(&lock);
  EXPECT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The child has ended and been reaped, so its lock went with it and this descriptor can now take
  // the lock.
  EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
  close(other);
  EXPECT_EQ(lock.fd, -1);
  EXPECT_FALSE(Lock(At("no/such/folder/lock"), &lock, &error));
  EXPECT_EQ(error, "cannot lock " + At("no/such/folder/lock") + ": No such file or directory");
}

TEST_F(Files, MakesFoldersAndNewFiles) {
  std::string error;
  ASSERT_TRUE(MakeFolder(At("a/b/c"), &error)) << error;
  EXPECT_TRUE(fs::is_directory(At("a/b/c")));
  // Owner only, with no access for group or others.
  EXPECT_EQ(fs::status(At("a/b/c")).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_TRUE(MakeFolder(At("a/b/c"), &error)) << error;  // already there
  Put("file", "x");
  fs::create_symlink(At("nothing"), At("dangling"));
  // An empty and a relative path get the same reason. For a path that leads through a plain file,
  // the system's own words follow the folder's name.
  const struct {
    std::string dir, error;
  } refused[] = {
      {"", "no folder to save in"},
      {"relative/folder", "no folder to save in"},
      {At("file"), "cannot make the folder " + At("file") + ": a file is in its place"},
      {At("dangling"),
       "cannot make the folder " + At("dangling") + ": a link to nothing is in its place"},
      {At("file/below"), "cannot make the folder " + At("file/below") + ": Not a directory"},
  };
  for (const auto& c : refused) {
    EXPECT_FALSE(MakeFolder(c.dir, &error)) << c.dir;
    EXPECT_EQ(error, c.error) << c.dir;
  }
  EXPECT_EQ(CreateNew(At("new"), &error), CreateStatus::Made);
  EXPECT_EQ(Get("new"), "");
  EXPECT_EQ(CreateNew(At("new"), &error), CreateStatus::Exists);
  EXPECT_EQ(CreateNew(At("none/new"), &error), CreateStatus::Failed);
  EXPECT_EQ(error, "No such file or directory");
  Put("old", "old");
  // The empty new file replaces one holding "old", so old reads back empty. The source name is
  // then gone, and the same rename fails.
  EXPECT_TRUE(RenameOver(At("new"), At("old"), &error)) << error;  // over what is there
  EXPECT_EQ(Get("old"), "");
  EXPECT_FALSE(RenameOver(At("new"), At("old"), &error));
  EXPECT_EQ(error, "No such file or directory");
  EXPECT_TRUE(RemoveFile(At("old")));
  EXPECT_FALSE(RemoveFile(At("old")));
}

TEST_F(Files, ListsAFolder) {
  // The old entry must vanish even though the folder has nothing to put in its place.
  std::vector<std::string> names{"left over"};
  EXPECT_EQ(ListFolder(dir, &names), ListStatus::Listed);
  EXPECT_TRUE(names.empty());
  Put("b", "");
  Put("a", "");
  fs::create_directory(At("c"));
  EXPECT_EQ(ListFolder(dir, &names), ListStatus::Listed);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(ListFolder(At("missing"), &names), ListStatus::Missing);
  // A plain file exists but can't be listed, so it is a failure and not a missing folder.
  EXPECT_EQ(ListFolder(At("a"), &names), ListStatus::Failed);
}

TEST_F(Files, TellsWhetherAFileCouldBeWritten) {
  Put("there", "kept");
  fs::create_directory(At("folder"));
  const struct {
    std::string path;
    bool writable;
    std::string error;
  } cases[] = {
      {At("there"), true, ""},
      {At("new"), true, ""},
      {At("folder"), false, "Is a directory"},
      {At("none/new"), false, "No such file or directory"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(CanWrite(c.path, &error), c.writable) << c.path;
    EXPECT_EQ(error, c.error) << c.path;
  }
  // Asking must change nothing: the existing file keeps its text, and the name that could be
  // written isn't left behind as a file.
  EXPECT_EQ(Get("there"), "kept");
  EXPECT_FALSE(fs::exists(At("new")));
}

TEST(FilePaths, AreThePlatforms) {
  const struct {
    const char* path;
    bool absolute;
    const char *folder, *name;
  } cases[] = {
      {"/home/p/.config/tazu/tazu.conf", true, "/home/p/.config/tazu", "tazu.conf"},
      {"/bests", true, "/", "bests"},
      {"bests", false, ".", "bests"},
      {"state/recordings/x.tazu", false, "state/recordings", "x.tazu"},
      {"", false, ".", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsAbsolutePath(c.path), c.absolute) << c.path;
    EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
    EXPECT_EQ(NameOf(c.path), c.name) << c.path;
  }
  EXPECT_EQ(InFolder("/a/b", "c"), "/a/b/c");
}

TEST(FileProcess, KnowsWhichProcessesAreAlive) {
  EXPECT_EQ(ProcessId(), static_cast<int64_t>(getpid()));
  EXPECT_TRUE(ProcessAlive(ProcessId()));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(0);
  int status = 0;
  // An ended child keeps its process id until its parent waits for it, so the check for a dead
  // process must come after this.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_FALSE(ProcessAlive(child));  // gone, and reaped
  // To the system's kill call, 0 and -1 mean groups of processes, not one, so neither may count as
  // a living process.
  EXPECT_FALSE(ProcessAlive(0));
  EXPECT_FALSE(ProcessAlive(-1));
  // Two to the 40th doesn't fit a 32-bit process id: cut to 32 bits it would become 0, so the
  // range matters before any narrowing.
  EXPECT_FALSE(ProcessAlive(int64_t{1} << 40));
  std::tm local{};
  EXPECT_TRUE(LocalTime(std::time(nullptr), &local));
  const std::string stamp = LocalStamp();
  EXPECT_EQ(stamp.size(), 19u) << stamp;  // YYYY-MM-DD HH:MM:SS
  EXPECT_EQ(stamp.find_first_not_of("0123456789-: "), std::string::npos) << stamp;
}

}  // namespace
