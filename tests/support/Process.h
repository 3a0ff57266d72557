#pragma once
// Runs the kavira executable in a test and collects its exit status and standard error.
#include <string>
#include <vector>

namespace testsupport {

struct ProcessResult {
    int status = -1;
    std::string output;  // standard output and standard error together
};

ProcessResult runProcess(const std::string& program, const std::vector<std::string>& args);
std::string tempDir(const std::string& name);  // a fresh empty directory for one test

}  // namespace testsupport
