// dbconnections.h: sub-applications with database connections of every kind,
// for the database settings tests.
#pragma once

#include "support/installation.h"

namespace testsupport {

// Main frame with one "MSACCESS" connection; ZVGS "申报纳税" with three
// connections ("MSSQLSERVER" GSDB, "ORACLE" GSHIS, "MYSQL" GSCACHE) and the
// extra values; ZVSB "社保缴费" with the extra values first and one "ORACLE"
// connection; ZVCX disabled. Reopens the installation.
void addDatabaseConnections(TempInstallation &inst);

} // namespace testsupport
