#include "AppTestEnv.h"

#include <QSettings>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace lanvero::test {
namespace fs = std::filesystem;

const fs::path& TestRoot() {
  static const fs::path root = [] {
    std::string tmpl = (fs::temp_directory_path() / "lanvero-app-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    return fs::path(tmpl);
  }();
  return root;
}

fs::path UserConfigDir() { return TestRoot() / "config"; }
fs::path SystemConfigDir() { return TestRoot() / "system"; }

void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void AppTest::SetUp() {
  for (const fs::path& dir : {UserConfigDir(), SystemConfigDir()}) {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
}

std::optional<std::string> InReadOnlyFolder(const fs::path& folder, const std::function<std::string()>& whileReadOnly,
                                            const std::function<std::string()>& afterwards) {
  int out[2];
  if (::pipe(out) != 0) return std::nullopt;
  const std::string dir = folder.string();
  const pid_t child = ::fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    ::close(out[0]);
    std::string report = "SKIP";
    bool readOnly = false;
    const bool root = ::geteuid() == 0;
    if (root) {
      readOnly = ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                 ::mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
                 ::mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    } else {
      readOnly = ::chmod(dir.c_str(), 0555) == 0;
    }
    if (readOnly) {
      report = whileReadOnly();
      if (root)
        ::umount2(dir.c_str(), MNT_DETACH);
      else
        ::chmod(dir.c_str(), 0755);
      report += "\n" + afterwards();
    }
    const char* p = report.data();
    std::size_t left = report.size();
    while (left > 0) {
      const ssize_t n = ::write(out[1], p, left);
      if (n <= 0) break;
      p += n;
      left -= static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(out[1]);
  std::string text;
  char chunk[512];
  for (int round = 0; round < 300; ++round) {  // at most about 30 s
    pollfd pfd{out[0], POLLIN, 0};
    if (::poll(&pfd, 1, 100) == 0) continue;
    const ssize_t n = ::read(out[0], chunk, sizeof chunk);
    if (n <= 0) break;
    text.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(out[0]);
  int status = 0;
  if (::waitpid(child, &status, WNOHANG) == 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
  }
  if (text == "SKIP") return std::nullopt;
  return text;
}

FifoGuard::FifoGuard(const fs::path& path) : path_(path) {
  fs::create_directories(path.parent_path());
  fs::remove(path);
  if (::mkfifo(path.c_str(), 0600) != 0) std::abort();
  thread_ = std::thread([this] {
    std::unique_lock<std::mutex> lock(mutex_);
    // Far beyond what opening a file takes; only a blocked open gets here.
    while (!stop_.wait_for(lock, std::chrono::seconds(10), [this] { return stopping_; })) {
      int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) {
        released_ = true;
        ::close(fd);
      }
    }
  });
}

FifoGuard::~FifoGuard() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  stop_.notify_all();
  thread_.join();
  fs::remove(path_);
}

namespace {

// Set before the first QSettings object, which fixes the folders for the process.
class FolderEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    ::setenv("XDG_CONFIG_HOME", UserConfigDir().c_str(), 1);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(UserConfigDir().string()));
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope,
                       QString::fromStdString(SystemConfigDir().string()));
  }
  void TearDown() override { fs::remove_all(TestRoot()); }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new FolderEnvironment);

}  // namespace
}  // namespace lanvero::test
