/*
 * Creates and removes per-test temporary folders and lets one of them stand in as $VANTOREL_HOME.
 * TempDir picks a random name under the system temp folder and deletes the whole tree on
 * destruction. TempProgramFolder builds on it: it sets the variable once the folder exists and
 * restores the old value before the base destructor removes the folder.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace vantorel::test {

TempDir::TempDir() {
    std::random_device rd;
    std::mt19937_64 rng(rd());
    const auto base = std::filesystem::temp_directory_path();
    // create_directory returns false for a name that already exists, so a clash just draws another
    // name; 100 clashes end in an exception.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::ostringstream name;
        name << "vantorel-test-" << std::hex << rng();
        auto candidate = base / name.str();
        if (std::filesystem::create_directory(candidate)) {
            m_path = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    // Every step takes this error_code, so the destructor never throws; a failed step only ends
    // the loop.
    std::error_code ec;
    // Folders made read-only by a test must be writable again to be removed.
    for (auto it = std::filesystem::recursive_directory_iterator(m_path, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // Each entry gets its owner rights before the increment descends into it.
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    }
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(m_path, ec);
}

std::filesystem::path TempDir::WriteFile(const std::string& name, const std::string& content) const {
    const auto p = m_path / name;
    // Creating the parent folders lets name hold subfolders such as "job/x.plt".
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << content;
    return p;
}

TempProgramFolder::TempProgramFolder() {
    if (const char* prev = std::getenv("VANTOREL_HOME")) {
        m_previous = prev;
        m_hadPrevious = true;
    }
    ::setenv("VANTOREL_HOME", path().c_str(), 1);
}

TempProgramFolder::~TempProgramFolder() {
    if (m_hadPrevious) {
        ::setenv("VANTOREL_HOME", m_previous.c_str(), 1);
    } else {
        ::unsetenv("VANTOREL_HOME");
    }
}

std::string ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The environment variable, when set, wins over the build-time fallback.
std::filesystem::path SourceDir() {
    if (const char* dir = std::getenv("VANTOREL_SOURCE_DIR")) {
        return dir;
    }
    return VANTOREL_SOURCE_DIR_FALLBACK;
}

}  // namespace vantorel::test
