#pragma once
// A private scratch folder for the harnesses that read files: in memory (/dev/shm)
// where there is one, since every run writes and reads its files anew.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include "FuzzInput.h"

namespace lanvero::fuzz {

class ScratchFolder {
public:
    explicit ScratchFolder(const char* name) {
        struct stat st {};
        const std::string base =
            ::stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) && ::access("/dev/shm", W_OK) == 0
                ? "/dev/shm"
                : "/tmp";
        std::string pattern = base + "/lanvero-fuzz-" + name + "-XXXXXX";
        const char* made = ::mkdtemp(pattern.data());
        FUZZ_CHECK(made != nullptr);
        path_ = made;
    }
    ~ScratchFolder() {
        // Only the files the harness named are removed, then the folder if empty.
        for (const std::string& file : files_) ::unlink(file.c_str());
        ::rmdir(path_.c_str());
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The path of a file in the folder, removed with the folder.
    std::string File(const std::string& name) {
        std::string file = path_ + "/" + name;
        files_.push_back(file);
        return file;
    }
    const std::string& Path() const { return path_; }

    static void Write(const std::string& file, const std::string& content) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << content;
    }
    static std::string Read(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::string path_;
    std::vector<std::string> files_;
};

}  // namespace lanvero::fuzz
