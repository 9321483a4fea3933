/*
 * Passes the file and the loss on to the platform's reporter.
 */
#include "liner/sysop_report.h"

#include "platform/files/store_report.h"

void ReportStoreFailure(std::string_view file, std::string_view what) { ReportUnwrittenFile(file, what); }
