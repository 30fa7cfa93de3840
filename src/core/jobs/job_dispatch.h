#pragma once
// `DispatchJob`: what the job thread does with one job, by machine type: prepare the
// working plot and the job files, transfer the files, then the raster print (the
// producer and the swath sender) or the status wait, or nothing more.

#include <cstdint>

#include "jobs/job_events.h"
#include "jobs/job_record.h"
#include "link/transfer.h"
#include "output/hpgl_writer.h"
#include "output/ink.h"
#include "output/raster_job.h"
#include "settings/parameter_set.h"

namespace vantorel {

/// The settings a job runs with, copied on the user interface thread when it starts,
/// so that a dialog changing the settings meanwhile does not touch the running job.
struct JobSetup {
    ParameterSet params;  ///< g_nMachineType, g_bPen, g_bCut, g_nPrintType, the knife settings …
    int knifeKind = kKnifeVibrating;  ///< the 3-in-1 knife of the machine's work mode
    InkHeads heads;                   ///< F and N of the machine's parameter block
    RasterSettings raster;            ///< line width, line type, g_dScaleX and g_dScaleY
    JobLinkSettings link;             ///< what the announcements carry
    JobFilePaths files;               ///< Hidpt.chv and Cutpt.chv
};

/// The announcement fields of the job record: its bound, queued bound and segment length.
JobGeometry JobGeometryOf(const CFileInfo& file);

/// Runs one job on the calling thread (the job thread) and sets `record.outcome`:
/// 1. `PrepareJobOutput` on the record's own plot and bound; a job file that cannot be
///    written shows 4090 with the file and the reason, and ends the job (state 3,
///    FilesNotWritten) without sending anything;
/// 2. each planned file with `SendFile`, in order; each transfer ends only when the
///    machine reported idle, so a knife file is finished before the drawing of the
///    same job goes out; `events.JobFileSent` after each;
/// 3. what follows: the raster header and then the producer (on a thread of its own)
///    with the swath sender (here), or `WaitForIdle`, or nothing.
/// A machine that stays silent for the whole budget ends the job as ended by the
/// machine (state 3, LinkLost). A job with nothing to send ends at once
/// (NothingToSend), as does one whose planned files were all sent without a
/// follow-up.
void DispatchJob(JobRecord& record, const JobSetup& setup, LinkSession& session, const WaitControl& control,
                 InkCounters& ink, IJobEvents& events);

}  // namespace vantorel
