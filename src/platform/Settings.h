#pragma once
// The deployment settings file (kavira.conf): "key = value" lines, '#' starts a comment.
// Secrets such as keys live here, never in code; the file is written owner-only.
#include <map>
#include <optional>
#include <string>

namespace platform {

class Settings {
public:
    // Loads the file (a missing file is an empty settings set).
    static Settings load(const std::string& path);

    std::optional<std::string> get(const std::string& key) const;
    std::string getOr(const std::string& key, const std::string& fallback) const;
    void set(const std::string& key, const std::string& value);
    void erase(const std::string& key) { values_.erase(key); }
    bool save() const;  // to the path it was loaded from, mode 0600
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::map<std::string, std::string> values_;
};

// The settings of this process, loaded from files::configFile() on first use.
Settings& settings();

}  // namespace platform
