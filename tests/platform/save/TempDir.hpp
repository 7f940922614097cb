/*
 * Creates a uniquely named directory on construction and deletes the whole tree on destruction;
 * copying is disabled so that two objects never own one folder.
 */
#pragma once
// A temporary folder for one test, removed with everything in it.

#include <cstdlib>
#include <filesystem>
#include <string>

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tebrun-save-XXXXXX").string();
        // mkdtemp rewrites the X's in place, so pattern then holds the real name; on failure path_
        // stays empty and the destructor skips the removal.
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};
