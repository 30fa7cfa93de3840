#pragma once
// Where the simulated machine keeps what it received: JSON lines (frames, jobs,
// parameter writes, test prints), job files and pictures. Every name is chosen by
// the machine itself ("frames.jsonl", "job-007-pen.plt" …), never taken from what a
// client sends; a folder record refuses anything else.

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "link/frames.h"

namespace vantorel {

/// One record per run. Calls come from one thread at a time.
class SimRecord {
public:
    virtual ~SimRecord() = default;
    /// Appends one JSON line to `file` and pushes it to the disk.
    virtual void line(std::string_view file, const nlohmann::ordered_json& value) = 0;
    /// Writes a whole file, replacing it at once (never half written).
    virtual void write(std::string_view name, ByteView bytes) = 0;
    /// Appends to a file, creating it.
    virtual void append(std::string_view name, ByteView bytes) = 0;
    /// Renames a file written before.
    virtual void rename(std::string_view from, std::string_view to) = 0;
    /// The number the next job takes: one more than the highest job already there.
    virtual int firstFreeJobNumber() = 0;
};

/// JSON text of one line: compact, invalid UTF-8 replaced rather than thrown on.
std::string JsonLine(const nlohmann::ordered_json& value);

/// The record in a folder on disk. Failures to write are reported once on stderr
/// and otherwise ignored: the machine keeps answering.
class FolderRecord final : public SimRecord {
public:
    /// Creates the folder when needed; nothing (with `error`) when it cannot be used.
    static std::unique_ptr<FolderRecord> Open(const std::filesystem::path& folder, std::string& error);

    void line(std::string_view file, const nlohmann::ordered_json& value) override;
    void write(std::string_view name, ByteView bytes) override;
    void append(std::string_view name, ByteView bytes) override;
    void rename(std::string_view from, std::string_view to) override;
    int firstFreeJobNumber() override;

    const std::filesystem::path& folder() const { return m_folder; }

private:
    explicit FolderRecord(std::filesystem::path folder) : m_folder(std::move(folder)) {}
    std::filesystem::path pathOf(std::string_view name) const;
    void appendBytes(std::string_view name, const char* data, std::size_t size);
    void reportFailure(std::string_view what, std::string_view name);

    std::filesystem::path m_folder;
    bool m_reported = false;
    int m_tempCounter = 0;
};

/// The record in memory, for tests and the fuzz target.
class MemoryRecord final : public SimRecord {
public:
    void line(std::string_view file, const nlohmann::ordered_json& value) override;
    void write(std::string_view name, ByteView bytes) override;
    void append(std::string_view name, ByteView bytes) override;
    void rename(std::string_view from, std::string_view to) override;
    int firstFreeJobNumber() override { return 1; }

    std::vector<nlohmann::ordered_json> lines(const std::string& file) const;
    /// The file's bytes; nothing when it was never written.
    const Bytes* file(const std::string& name) const;
    std::vector<std::string> fileNames() const;

private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::vector<nlohmann::ordered_json>, std::less<>> m_lines;
    std::map<std::string, Bytes, std::less<>> m_files;
};

}  // namespace vantorel
