#pragma once
// Runs part of a test in a child process of its own, for what must not touch the
// test process: a namespace of its own, a changed file size limit, a mount.
#include <functional>
#include <optional>
#include <string>

namespace lanvero::test {

// Forks, runs `body` in the child and gives back the text it returned; nullopt
// when the child could not be made. The child ends by _exit. The wait is bounded
// (about 30 s); a child still running then is killed.
std::optional<std::string> RunInChild(const std::function<std::string()>& body);

}  // namespace lanvero::test
