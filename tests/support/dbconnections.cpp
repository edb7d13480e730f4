/*
 * Extends the Tessel.ini of a fresh test installation with sub-applications and their database
 * sections, then has the host read it again. The text is edited as UTF-8 in memory and goes back
 * to disk in code page 936.
 */
#include "support/dbconnections.h"

#include "platform/codec.h"

namespace testsupport {

void addDatabaseConnections(TempInstallation &inst) {
    namespace platform = paramset::platform;
    std::string ini = platform::fromCp936(inst.readFile("Tessel.ini"));
    // This matches the empty Order line a new TempInstallation writes. Once sub-applications have
    // been added the text is not found, and replace() throws std::out_of_range, so call this
    // before addSubApps().
    const std::string order = "Order=\r\n";
    ini.replace(ini.find(order), order.size(), "Order=ZVGS,ZVSB,ZVCX\r\n");
    // The spellings differ between sections: ENABLE is TRUE, true, false or absent, and GSDB's
    // DATASOURCE has blanks around it.
    ini += "\r\n[MainFrame.DB.1]\r\nNAME=MAINDB\r\nDBTYPE=MSACCESS\r\nENABLE=TRUE\r\n"
           "DISPLAY=主库\r\n"
           "\r\n[SubApp.ZVGS]\r\nDisplayName=申报纳税\r\n"
           "\r\n[SubApp.ZVGS.DB.1]\r\nNAME=GSDB\r\nDBTYPE=MSSQLSERVER\r\nENABLE=true\r\n"
           "DATASOURCE= db.local \r\nINITIAL_CATALOG=GS\r\nUSERID=gs\r\nPASSWORD=secret\r\n"
           "DISPLAY=申报数据库\r\n"
           "\r\n[SubApp.ZVGS.DB.2]\r\nNAME=GSHIS\r\nDBTYPE=ORACLE\r\nENABLE=false\r\n"
           "DATASOURCE=HIS\r\nUSERID=his\r\nPASSWORD=pw\r\nDISPLAY=历史库\r\n"
           "\r\n[SubApp.ZVGS.DB.3]\r\nNAME=GSCACHE\r\nDBTYPE=MYSQL\r\nDATASOURCE=cache\r\n"
           "DISPLAY=缓存库\r\n"
           "\r\n[SubApp.ZVGS.DB.4]\r\nNAME=ExtraVO\r\nREGION=x\r\n"
           "\r\n[SubApp.ZVSB]\r\nDisplayName=社保缴费\r\n"
           "\r\n[SubApp.ZVSB.DB.0]\r\nNAME=ExtraVO\r\nREGION=x\r\n"
           "\r\n[SubApp.ZVSB.DB.1]\r\nNAME=SBDB\r\nDBTYPE=ORACLE\r\nDATASOURCE=SB\r\n"
           "USERID=sb\r\nPASSWORD=pw\r\nDISPLAY=社保库\r\n"
           "\r\n[SubApp.ZVCX]\r\nDisplayName=查询统计\r\nEnabled=0\r\n";
    inst.writeFile("Tessel.ini", platform::toCp936(ini));
    inst.reopen();
}

} // namespace testsupport
