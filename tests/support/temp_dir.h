#pragma once
// A fresh temporary folder per test, used as the program folder ($VANTOREL_HOME).

#include <filesystem>
#include <string>

namespace vantorel::test {

/// Creates a unique empty folder under the system's temp folder and removes it
/// (with everything in it) on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    /// Writes `content` to path()/name and returns the full path.
    std::filesystem::path WriteFile(const std::string& name, const std::string& content) const;

private:
    std::filesystem::path m_path;
};

/// A TempDir that is also $VANTOREL_HOME while it lives (the previous value is
/// restored afterwards).
class TempProgramFolder : public TempDir {
public:
    TempProgramFolder();
    ~TempProgramFolder();

private:
    std::string m_previous;
    bool m_hadPrevious = false;
};

/// Reads a whole file as bytes; empty when it cannot be read.
std::string ReadFileBytes(const std::filesystem::path& path);

/// The source tree (for example to reach examples/ and resources/).
std::filesystem::path SourceDir();

}  // namespace vantorel::test
