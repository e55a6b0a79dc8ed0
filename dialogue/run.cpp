/*
 * Only an unfinished log's name has its bytes checked for a cut last line.
 */
#include "dialogue/run.h"

#include "console/answer_log.h"
#include "console/lines.h"
#include "files/files.h"

bool dropsCutLine(const RunStart& start) {
    return isUnfinishedLogName(start.answerFile, files::namesIgnoreCase) &&
           endsInsideLine(start.answerBytes);
}
