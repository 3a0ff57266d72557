/*
 * Parses "key = value" lines into a map ordered by key and writes them back in the same form.
 * Loading keeps only the pairs, so a save replaces the file's own comments and blank lines with
 * one fixed heading. Changes made through set stay in memory until save is called.
 */
#include "platform/Settings.h"

#include <mutex>
#include <sstream>

#include "platform/Files.h"

namespace platform {
namespace {
std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}
}  // namespace

Settings Settings::load(const std::string& path) {
    Settings s;
    s.path_ = path;
    auto text = files::readText(path);
    if (!text) return s;
    std::istringstream in(*text);
    std::string line;
    while (std::getline(in, line)) {
        std::string t = trim(line);
        if (t.empty() || t[0] == '#') continue;
        size_t eq = t.find('=');
        // A line without '=' is skipped. The first '=' splits, so "a = b=c" gives key "a" and
        // value "b=c"; a repeated key keeps its last value.
        if (eq == std::string::npos) continue;
        s.values_[trim(t.substr(0, eq))] = trim(t.substr(eq + 1));
    }
    return s;
}

std::optional<std::string> Settings::get(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

std::string Settings::getOr(const std::string& key, const std::string& fallback) const {
    auto v = get(key);
    return v ? *v : fallback;
}

void Settings::set(const std::string& key, const std::string& value) { values_[key] = value; }

bool Settings::save() const {
    std::string text = "# Kavira settings. Keys here are secrets: keep this file private.\n";
    for (const auto& [k, v] : values_) text += k + " = " + v + "\n";
    return files::writeAtomically(path_, text.data(), text.size(), true);
}

Settings& settings() {
    static std::once_flag once;
    static Settings instance;
    // Concurrent first callers wait here until the file is loaded.
    std::call_once(once, [] { instance = Settings::load(files::configFile()); });
    return instance;
}

}  // namespace platform
