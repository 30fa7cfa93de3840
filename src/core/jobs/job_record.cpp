/*
 * Gives each job outcome a short English name for messages, the history and the command-line tool;
 * Cancelled and any value outside the enumeration both read "cancelled".
 */
#include "jobs/job_record.h"

namespace vantorel {

const char* JobOutcomeName(JobOutcome outcome) {
    switch (outcome) {
        case JobOutcome::Running:
            return "running";
        case JobOutcome::Finished:
            return "finished";
        case JobOutcome::NothingToSend:
            return "nothing to send";
        case JobOutcome::EndedByMachine:
            return "ended by the machine";
        case JobOutcome::Stopped:
            return "removed while working";
        case JobOutcome::LinkLost:
            return "no answer from the machine";
        case JobOutcome::FilesNotWritten:
            return "job files could not be written";
        case JobOutcome::Cancelled:
            break;
    }
    return "cancelled";
}

}  // namespace vantorel
