// Guards whole jobs against the simulated machine on loopback: for every machine type
// and the settings that change its output, the machine receives exactly the files and
// the raster the type calls for, in order and byte for byte, and the queue ends empty
// (or counted down for copies).

#include <gtest/gtest.h>

#include "jobs/job_progress.h"
#include "output/job_files.h"
#include "runner_sim_fixture.h"

namespace vantorel {
namespace {

using namespace test;

// --- every machine type ------------------------------------------------------------

/// What the machine is to receive, in order.
enum class Part { Knife, Drawing, PenFile, Raster };

// One machine type with the settings that change its output, the machine jobs expected in order,
// and the single outcome expected.
struct TypeRow {
    const char* name;
    int machineType;
    bool pen;
    bool cut;
    int printType;
    bool compensation;
    bool sendByPen;
    std::vector<Part> parts;
    JobOutcome outcome;
};

class EveryMachineType : public RunnerAgainstSim, public ::testing::WithParamInterface<TypeRow> {};

// Sets the row's parameters, starts the simulator, queues one job, builds the expected files
// separately with start offset 0, runs the queue to the end, then compares each machine job with
// its expected part.
TEST_P(EveryMachineType, MachineReceivesWhatTheTypeCallsForInOrder) {
    const TypeRow& row = GetParam();
    params.g_nMachineType = row.machineType;
    params.g_bPen = row.pen;
    params.g_bCut = row.cut;
    params.g_nPrintType = row.printType;
    params.g_bCompensation = row.compensation;
    // Same radius for every row, so only the row's fields vary between runs.
    params.g_nAngleRadius = 80;
    params.g_bSendByPenNo = row.sendByPen;
    ASSERT_NO_FATAL_FAILURE(Start());
    Queue("job.plt", JobPlot());

    // The files the job is to send, prepared independently with the same settings.
    TempDir expectedDir;
    const JobFilePaths expectedFiles{expectedDir.path() / "Hidpt.chv", expectedDir.path() / "Cutpt.chv"};
    CPlotData expectedPlot = JobPlot();
    CRect expectedBound = GetPlotRect(expectedPlot);
    const PreparedJob expected = PrepareJobOutput(row.machineType, params, kKnifeVibrating, expectedPlot,
                                                  expectedBound, 0, expectedFiles);
    ASSERT_TRUE(expected.files);

    RunQueueToEnd(*runner, queue, dispatcher);

    EXPECT_EQ(queue.Count(), 0);
    EXPECT_EQ(outcomes, std::vector<JobOutcome>{row.outcome});
    const std::vector<Json> jobs = MachineJobs();
    ASSERT_EQ(jobs.size(), row.parts.size());
    // Geometry from the same bound and settings gives the swath count S and bytes per column B the
    // raster job must show.
    const RasterGeometry g = ComputeRasterGeometry(expectedBound, RasterSettings::From(params));
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        const Json& job = jobs[i];
        SCOPED_TRACE("machine job " + std::to_string(i + 1));
        EXPECT_TRUE(job["outcome"] == "complete" || job["outcome"] == "finished") << job.dump();
        if (row.parts[i] == Part::Raster) {
            EXPECT_EQ(job["kind"], "raster");
            ASSERT_EQ(job["swaths"].size(), static_cast<std::size_t>(g.S));
            // Each column group is 16 columns, summed over all swaths; in the whole-swath test
            // below 4800 columns are 300 groups.
            int groups = 0;
            for (int s = 0; s < g.S; ++s) {
                groups += g.columnGroups(s);
            }
            EXPECT_EQ(job["picture"]["columns"], 16 * groups);
            EXPECT_EQ(job["announced"]["bytesPerColumn"], g.B);
            // Types 1, 6 and 8 announce the length with the raster header.
            EXPECT_EQ(job["announced"].contains("lengthMm"), row.machineType != 0 && row.machineType != 3);
            continue;
        }
        // Knife jobs carry code 3 and are compared with the cut file; drawing (1) and pen file (9)
        // jobs are compared with the drawing file.
        const std::uint16_t code = row.parts[i] == Part::Knife ? 3 : row.parts[i] == Part::Drawing ? 1 : 9;
        EXPECT_EQ(job["code"], code);
        const std::filesystem::path& file = code == 3 ? expectedFiles.cutpt : expectedFiles.hidpt;
        EXPECT_EQ(ReceivedFile(job), ReadFileBytes(file));
        EXPECT_EQ(job["announced"].contains("lengthMm"), row.machineType != 3);
    }
    // Only type 6 ending in a raster sends the inkjet preparation frame.
    EXPECT_EQ(MachineFrameMeans("prepare for an inkjet raster job"),
              row.machineType == 6 && !row.parts.empty() && row.parts.back() == Part::Raster);

    // Progress is reported only for raster jobs; after it the status shows the 100 percent text,
    // then the job end text.
    const bool raster = !row.parts.empty() && row.parts.back() == Part::Raster;
    if (raster) {
        EXPECT_EQ(progress, (std::vector<int>{8128, 16256, 20001}));
        ASSERT_GE(status.texts.size(), 2u);
        EXPECT_EQ(status.texts[status.texts.size() - 2], ProgressStatusText(100));
        EXPECT_EQ(status.texts.back(), JobEndStatusText());
        EXPECT_LT(ink[0], 0) << "the heads in use were charged";
        ParameterSet saved;
        // The ink counter reloaded from the parameter file equals the one in memory, so the charge
        // is saved, not only held.
        LoadInkBoxes(paths.g_strParaFile, saved);
        EXPECT_EQ(saved.InkBox[0], ink[0]);
    } else {
        EXPECT_TRUE(progress.empty());
    }
    // Each run writes exactly one start half and one end half; a job with nothing to send ends at
    // 0 percent, every other at 100.
    const auto halves = history.Halves();
    ASSERT_EQ(halves.size(), 2u);
    EXPECT_TRUE(halves[0].isStart);
    EXPECT_DOUBLE_EQ(halves[1].percent, row.outcome == JobOutcome::NothingToSend ? 0.0 : 100.0);
    EXPECT_TRUE(prompt.ids().empty());
}

using P = Part;
// Types 4 and 7 send nothing; types 6 and 8 send a pen file after the knife file for print type 1,
// a raster for print type 0, and only the knife file for other print types; type 2 sends one
// combined drawing file; type 5 sends drawing then knife.
INSTANTIATE_TEST_SUITE_P(
    Types, EveryMachineType,
    ::testing::Values(
        TypeRow{"Type0InkjetRaster", 0, false, false, 0, false, false, {P::Raster}, JobOutcome::Finished},
        TypeRow{"Type1KnifeThenRaster",
                1,
                true,
                true,
                0,
                false,
                false,
                {P::Knife, P::Raster},
                JobOutcome::Finished},
        TypeRow{
            "Type1CompensatedKnifeOnly", 1, false, true, 0, true, false, {P::Knife}, JobOutcome::Finished},
        TypeRow{"Type1RasterOnly", 1, true, false, 0, false, false, {P::Raster}, JobOutcome::Finished},
        TypeRow{"Type2CombinedFile", 2, true, true, 0, false, false, {P::Drawing}, JobOutcome::Finished},
        TypeRow{"Type2CompensatedCombinedFile",
                2,
                true,
                true,
                0,
                true,
                false,
                {P::Drawing},
                JobOutcome::Finished},
        TypeRow{"Type3KnifeThenRasterWithoutLengths",
                3,
                true,
                true,
                0,
                false,
                false,
                {P::Knife, P::Raster},
                JobOutcome::Finished},
        TypeRow{"Type4NothingToSend", 4, true, true, 0, false, false, {}, JobOutcome::NothingToSend},
        TypeRow{"Type5DrawingThenKnife",
                5,
                true,
                true,
                0,
                false,
                false,
                {P::Drawing, P::Knife},
                JobOutcome::Finished},
        TypeRow{
            "Type5ByPenNumber", 5, true, true, 0, false, true, {P::Drawing, P::Knife}, JobOutcome::Finished},
        TypeRow{"Type5KnifeOnly", 5, false, true, 0, false, false, {P::Knife}, JobOutcome::Finished},
        TypeRow{"Type6KnifeThenRaster",
                6,
                true,
                true,
                0,
                false,
                false,
                {P::Knife, P::Raster},
                JobOutcome::Finished},
        TypeRow{"Type6KnifeThenPenFile",
                6,
                true,
                true,
                1,
                true,
                false,
                {P::Knife, P::PenFile},
                JobOutcome::Finished},
        TypeRow{"Type6OtherPrintTypeSendsTheKnifeFileOnly",
                6,
                true,
                true,
                2,
                false,
                false,
                {P::Knife},
                JobOutcome::Finished},
        TypeRow{"Type6OtherPrintTypeWithoutCuttingHasNothing",
                6,
                true,
                false,
                2,
                false,
                false,
                {},
                JobOutcome::NothingToSend},
        TypeRow{
            "Type6CompensatedKnifeOnly", 6, false, true, 0, true, false, {P::Knife}, JobOutcome::Finished},
        TypeRow{"Type7NothingToSend", 7, true, true, 0, false, false, {}, JobOutcome::NothingToSend},
        TypeRow{"Type8KnifeThenRaster",
                8,
                true,
                true,
                0,
                true,
                false,
                {P::Knife, P::Raster},
                JobOutcome::Finished},
        TypeRow{"Type8KnifeThenPenFile",
                8,
                true,
                true,
                1,
                false,
                false,
                {P::Knife, P::PenFile},
                JobOutcome::Finished},
        TypeRow{"Type8OtherPrintTypeSendsTheKnifeFileOnly",
                8,
                true,
                true,
                3,
                false,
                false,
                {P::Knife},
                JobOutcome::Finished}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunnerAgainstSim, CopiesRunOneAfterAnotherAndTheQueueEndsEmpty) {
    params.g_nMachineType = 5;
    params.g_bPen = true;
    params.g_bCut = true;
    ASSERT_NO_FATAL_FAILURE(Start());
    // a.plt with two copies, then b.plt: three runs of a drawing file and a cut file each.
    Queue("a.plt", JobPlot(), 2);
    Queue("b.plt", DrawAndCutPlot(4000, 4000));

    RunQueueToEnd(*runner, queue, dispatcher);

    EXPECT_EQ(queue.Count(), 0);
    EXPECT_EQ(outcomes.size(), 3u);
    EXPECT_EQ(sent, (std::vector<std::string>{"Hidpt.chv", "Cutpt.chv", "Hidpt.chv", "Cutpt.chv", "Hidpt.chv",
                                              "Cutpt.chv"}));
    const auto jobs = MachineJobs();
    ASSERT_EQ(jobs.size(), 6u);
    // Both copies of a announce the same length and b announces its own, so each run announces the
    // length of its own plot.
    EXPECT_EQ(jobs[0]["announced"]["lengthMm"], 500);
    EXPECT_EQ(jobs[2]["announced"]["lengthMm"], 500);
    EXPECT_EQ(jobs[4]["announced"]["lengthMm"], 100);
}

TEST_F(RunnerAgainstSim, LengthOfWholeSwathsEndsWithAnEmptySwath) {
    params.g_nMachineType = 0;
    ASSERT_NO_FATAL_FAILURE(Start());
    // Right edge 16255: X = trunc(16254 × 0.29527559 + 1) = 4800 dots, three swaths.
    Queue("job.plt", DrawAndCutPlot(16254, 400));

    RunQueueToEnd(*runner, queue, dispatcher);

    EXPECT_EQ(outcomes, std::vector<JobOutcome>{JobOutcome::Finished});
    // The empty third swath adds no columns, so the last progress value repeats the second.
    EXPECT_EQ(progress, (std::vector<int>{8128, 16256, 16256}));
    const auto jobs = MachineJobs();
    ASSERT_EQ(jobs.size(), 1u);
    ASSERT_EQ(jobs[0]["swaths"].size(), 3u);
    EXPECT_EQ(jobs[0]["swaths"][2]["columnGroups"], 0);
    // 4800 columns are 300 groups of 16 in the first two swaths, none in the third.
    EXPECT_EQ(jobs[0]["picture"]["columns"], 4800);
}

TEST_F(RunnerAgainstSim, StartOffsetCutsEveryCopyOnceAndLeavesTheEntryWhole) {
    params.g_nMachineType = 5;
    params.g_bCut = true;
    ASSERT_NO_FATAL_FAILURE(Start());
    CFileInfo entry = EntryFor("job.plt", JobPlot());
    entry.m_nStartOffset = 10000;
    entry.m_nCopies = 2;
    queue.Append(entry);
    TempDir expectedDir;
    const JobFilePaths expectedFiles{expectedDir.path() / "Hidpt.chv", expectedDir.path() / "Cutpt.chv"};
    CPlotData expectedPlot = JobPlot();
    CRect expectedBound = GetPlotRect(expectedPlot);
    ASSERT_TRUE(
        PrepareJobOutput(5, params, kKnifeVibrating, expectedPlot, expectedBound, 10000, expectedFiles)
            .files);
    // Preparing with offset 10000 moves the bound's left edge to the offset, which the runner must
    // do on its own copy.
    ASSERT_EQ(expectedBound.left, 10000);

    // Runs only the first copy so the queued entry can be checked between copies.
    runner->RunJob(0);
    dispatcher.RunUntil([&] { return !runner->busy(); });
    // One entry stays, counted down, with the bound and item count it had before the first copy.
    ASSERT_EQ(queue.Count(), 1);
    EXPECT_EQ(queue.entries[0].m_rcBound, entry.m_rcBound) << "the queued entry keeps its whole plot";
    EXPECT_EQ(queue.entries[0].m_plot.m_List.size(), entry.m_plot.m_List.size());
    RunQueueToEnd(*runner, queue, dispatcher);

    EXPECT_EQ(queue.Count(), 0);
    const auto jobs = MachineJobs();
    ASSERT_EQ(jobs.size(), 2u);
    // Both copies receive the same cut file as the offset preparation above, so the offset is
    // applied once per copy and never compounded.
    for (const Json& job : jobs) {
        EXPECT_EQ(ReceivedFile(job), ReadFileBytes(expectedFiles.cutpt));
    }
}

}  // namespace
}  // namespace vantorel
