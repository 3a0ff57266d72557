#pragma once
// Facts about this machine and the current thread.
#include <string>

namespace platform::device {

std::string uniqueId();               // stable per machine (derived from /etc/machine-id)
std::string firstMacAddress();        // physical address of the first interface that has one, or ""
void setCurrentThreadName(const std::string& name);
std::string currentThreadName();

}  // namespace platform::device

namespace platform::device {
// Hands a web address to the desktop's opener (xdg-open), as a single argument.
bool openUrl(const std::string& url);
}  // namespace platform::device
