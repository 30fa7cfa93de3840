#pragma once
// What a running job tells its owner (the file panel, or the headless owner of the
// command-line tool and the tests), and where the job's status text goes.

#include <filesystem>
#include <string>

#include "jobs/job_record.h"

namespace vantorel {

/// The job's notifications. Called on the job thread, one at a time, in the order
/// of the job; each call returns only when the owner has handled it on its own
/// thread (the job thread waits meanwhile, so the record is not changing):
/// - `JobFileSent` after each file transfer that the machine finished;
/// - `JobProgress` after each swath the machine took (`record.progress` is up to
///   date); the owner calls `JobRunner::OnJobProgress` there;
/// - `JobEnded` once at the end; the owner calls `JobRunner::OnJobEnd` there.
/// When `record.cancel` becomes set (the runner is shutting down) an implementation
/// must stop waiting for its thread and return, dropping the call if it was not
/// taken yet: the owner's thread may be the one that waits for the job to end.
class IJobEvents {
public:
    virtual ~IJobEvents() = default;
    virtual void JobFileSent(JobRecord& record, const std::filesystem::path& file, int kind) = 0;
    virtual void JobProgress(JobRecord& record) = 0;
    virtual void JobEnded(JobRecord& record) = 0;
};

/// The main window's status bar pane 1: 4150 "Print progress:" and, while a raster
/// job runs, 4150 4155 "completed" and the percent. Owner thread.
class IJobStatusSink {
public:
    virtual ~IJobStatusSink() = default;
    virtual void SetStatusText(const std::string& text) = 0;
};

}  // namespace vantorel
