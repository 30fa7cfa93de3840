#pragma once
// The end-to-end fixture of the job runner: the simulated machine in this process on
// loopback, a runner with the headless owner over a queue in a plain list, and
// recorders for what the owner hears.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "jobs/headless_owner.h"
#include "jobs/job_runner.h"
#include "runner_test_support.h"
#include "sim/sim_test_support.h"
#include "sim_record.h"
#include "simulator.h"
#include "support/temp_dir.h"

namespace vantorel::test {

using Json = nlohmann::ordered_json;

inline constexpr Millis kShortBudget{400};

class RunnerAgainstSim : public ::testing::Test {
protected:
    RunnerAgainstSim() {
        paths = ProgramPaths::For(home.path());
        params.g_nCommunicateMode = 1;  // LAN
        device.headFirst = 0;
        device.headCount = 1;
    }
    ~RunnerAgainstSim() override {
        runner.reset();  // its job thread may still talk to the owner and the machine
        owner.reset();
        if (sim) {
            sim->stop();
        }
    }

    /// Starts the machine (quick: short working time, no preparation wait), connects,
    /// and builds the runner with the settings as they are now.
    void Start(const std::function<void(SimOptions&)>& tweak = {}) {
        SimOptions options;
        options.bindAddress = "127.0.0.1";
        options.port = 0;
        options.workTime = Millis{20};
        options.prepareTime = Millis{0};
        if (tweak) {
            tweak(options);
        }
        std::string error;
        sim = Simulator::Start(options, record, error);
        ASSERT_TRUE(sim) << error;
        ASSERT_TRUE(ConnectToPort(link, sim->port()));
        JobRunnerOptions runnerOptions = JobRunnerOptions::For(paths);
        runnerOptions.timing = FastTiming();
        runnerOptions.silentBudget = budget;
        runnerOptions.endPause = Millis{5};
        runnerOptions.writeHistory = history.Writer();
        runner = std::make_unique<JobRunner>(queue, params, link, prompt, ink, runnerOptions);
        HeadlessJobOwner::Observers observers;
        observers.fileSent = [this](const JobRecord&, const std::filesystem::path& file, int) {
            sent.push_back(file.filename().string());
        };
        observers.progress = [this](const JobRecord& r) {
            progress.push_back(r.progress.load());
            if (onProgress) {
                onProgress(r);
            }
        };
        observers.ended = [this](const JobRecord& r) { outcomes.push_back(r.outcome); };
        owner = std::make_unique<HeadlessJobOwner>(dispatcher, *runner, observers);
        runner->setEvents(owner.get());
        runner->setDevice(&device);
        runner->setStatusSink(&status);
    }

    std::uint64_t Queue(const std::string& name, CPlotData plot, int copies = 1) {
        CFileInfo e = EntryFor(name, std::move(plot));
        e.m_nCopies = copies;
        return queue.Append(std::move(e));
    }

    /// Stops the machine so that its record is complete, and returns its jobs.
    std::vector<Json> MachineJobs() {
        sim->stop();
        return record.lines("jobs.jsonl");
    }
    bool MachineFrameMeans(const std::string& text) {
        for (const Json& line : record.lines("frames.jsonl")) {
            if (line.value("meaning", "").find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    std::string ReceivedFile(const Json& job) {
        const Bytes* bytes = record.file(job["file"].get<std::string>());
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<missing>");
    }

    Millis budget = kShortBudget;
    TempProgramFolder home;
    ProgramPaths paths;
    ParameterSet params;
    DeviceParaState device;
    LinkState link;
    RecordingPrompt prompt;
    InkCounters ink;
    ListQueue queue;
    RecordingStatus status;
    RecordingHistory history;
    SyncDispatcher dispatcher;
    MemoryRecord record;
    std::unique_ptr<Simulator> sim;
    std::unique_ptr<JobRunner> runner;
    std::unique_ptr<HeadlessJobOwner> owner;
    std::vector<std::string> sent;
    std::vector<int> progress;
    std::vector<JobOutcome> outcomes;
    std::function<void(const JobRecord&)> onProgress;
};

// A plot 500 mm long and 10 mm wide: three swaths of a 10-byte band.
inline CPlotData JobPlot() {
    return DrawAndCutPlot(20000, 400);
}

}  // namespace vantorel::test
