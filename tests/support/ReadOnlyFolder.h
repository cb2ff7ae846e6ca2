#pragma once
// A folder that cannot be written, by root neither, for tests of what a program
// does when a write is refused.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lanvero::test {

// Runs `whileReadOnly` in a child process in which nothing new can be made in
// `folder` (a read-only bind mount in a mount namespace of its own, for root;
// plain permissions for other users), while `writableFiles` in it can still be
// written; then lifts that and runs `afterwards`. Their two texts joined by
// "\n", or nullopt when the folder cannot be made read-only on this machine.
std::optional<std::string> InReadOnlyFolder(const std::filesystem::path& folder,
                                            const std::vector<std::filesystem::path>& writableFiles,
                                            const std::function<std::string()>& whileReadOnly,
                                            const std::function<std::string()>& afterwards);

}  // namespace lanvero::test
