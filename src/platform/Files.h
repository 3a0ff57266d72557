#pragma once
// Where things live on disk: packaged resources, the data directory and the settings file.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::files {

// The directory of generated packaged resources (KAVIRA_RES_DIR in the environment, else
// "res" beside the executable, else the build tree's).
const std::string& resourceDir();
void setResourceDir(std::string dir);
// The file of a packaged resource given by its client path ("/mainImage/x.png", "res/x2/y").
std::string resourcePath(std::string_view name);

// $XDG_DATA_HOME/kavira (default ~/.local/share/kavira) unless set; created on first use.
const std::string& dataDir();
void setDataDir(std::string dir);

// $XDG_CONFIG_HOME/kavira/kavira.conf (default ~/.config/kavira/kavira.conf) unless set.
const std::string& configFile();
void setConfigFile(std::string path);

bool exists(const std::string& path);
// No value when the file cannot be read or is larger than maxBytes.
std::optional<std::vector<uint8_t>> readAll(const std::string& path, size_t maxBytes = SIZE_MAX);
std::optional<std::string> readText(const std::string& path);
// Writes through a temporary file in the same directory and renames it over the target,
// so a crash never leaves a half-written file. ownerOnly gives mode 0600.
bool writeAtomically(const std::string& path, const void* data, size_t length, bool ownerOnly = false);
bool makeDirectories(const std::string& dir);
bool removeFile(const std::string& path);
std::vector<std::string> listFiles(const std::string& dir);  // plain file names

// The one way a name (a record name, a resource name from the server) becomes a file name
// inside a directory. A name that is a plain file name (not empty, not starting with '.', no
// "..", no '/' or '\\', no NUL or other control character, no '%', at most 200 bytes) is
// kept as it is. Any other name is percent-encoded ('%', '.', separators and control bytes
// become "%XX"), so it can never name a parent, a subdirectory or a hidden file; names that
// would still be too long become "%H" and the hex SHA-256 of the name. Distinct names never
// share a file.
std::string safeFileName(std::string_view name);

}  // namespace platform::files
