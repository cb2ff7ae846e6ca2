#include "AppTestEnv.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QSettings>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace lanvero::test {
namespace fs = std::filesystem;

const fs::path& TestRoot() {
    static const fs::path root = [] {
        // mkdtemp writes the unique name over the six X characters, so it needs a writable string.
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

FifoGuard::FifoGuard(const fs::path& path) : path_(path) {
    fs::create_directories(path.parent_path());
    fs::remove(path);
    if (::mkfifo(path.c_str(), 0600) != 0) std::abort();
    release_ = std::make_unique<FifoRelease>(path.string());
}

FifoGuard::~FifoGuard() {
    release_.reset();
    fs::remove(path_);
}

namespace {

// Set before the first QSettings object, which fixes the folders for the process.
class FolderEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        ::setenv("XDG_CONFIG_HOME", UserConfigDir().c_str(), 1);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           QString::fromStdString(UserConfigDir().string()));
        QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope,
                           QString::fromStdString(SystemConfigDir().string()));
    }
    void TearDown() override { fs::remove_all(TestRoot()); }
};

// GoogleTest takes ownership of the environment and deletes it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new FolderEnvironment);

}  // namespace
}  // namespace lanvero::test
