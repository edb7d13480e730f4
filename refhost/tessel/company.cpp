// What the host knows of the client around the sub-applications: the
// company, the product codes, the micro portal, and the host's reading of
// yes-or-no texts. Read from Tessel.ini at every call.
#include "installation.h"
#include "outtext.h"
#include "valueobject.h"

#include "platform/codec.h"
#include "platform/inifile.h"

#include <cstring>
#include <exception>
#include <string>

namespace {

namespace platform = paramset::platform;

// Gives out company details, product codes and the portal folder from Tessel.ini, and interprets
// yes-or-no texts. GetCompanyInfoVO and GetMicroPortalInfo return pointers to static objects that
// a later call overwrites, while GetSubAppProductCode writes to the caller's buffer. Without an
// installation, or when reading fails, the answers are an empty object, a null pointer and no
// value respectively.
std::string tesselIni(const tessel::Installation &installation) {
    return installation.home + "Tessel.ini";
}

} // namespace

TesselValueObject *TESSEL_CALL GetCompanyInfoVO(void) {
    // One object for the process, refilled at every call: a caller may keep
    // the reference.
    static TesselValueObject *company = VOCreate();
    company->clear();
    const tessel::Installation *installation = tessel::currentInstallation();
    if (!installation)
        return company;
    try {
        const platform::IniFile ini(tesselIni(*installation));
        for (const auto &[key, value] : ini.sectionValues("Company"))
            VOSetText(company, key.c_str(), value.c_str());
    } catch (const std::exception &) {
        company->clear();
    }
    return company;
}

int32_t TESSEL_CALL GetSubAppProductCode(const char *code, char *out, int32_t size) {
    const tessel::Installation *installation = tessel::currentInstallation();
    const std::string wanted = code ? code : "";
    const tessel::Record *record =
        installation ? tessel::findRecord(*installation, wanted) : nullptr;
    if (!record)
        return tessel::putNoValue(out, size);
    const std::string section = record == installation->mainFrame.get()
                                    ? "MainFrame"
                                    : "SubApp." + std::string(record->info.Code);
    try {
        return tessel::putText(
            platform::readIniString(tesselIni(*installation), section, "ProductCode", ""), out,
            size);
    } catch (const std::exception &) {
        return tessel::putNoValue(out, size);
    }
}

const TesselMicroPortalInfo *TESSEL_CALL GetMicroPortalInfo(void) {
    static TesselMicroPortalInfo portal{};
    const tessel::Installation *installation = tessel::currentInstallation();
    if (!installation)
        return nullptr;
    std::string folder;
    try {
        folder = platform::readIniString(tesselIni(*installation), "MicroPortal", "Folder", "");
    } catch (const std::exception &) {
        return nullptr;
    }
    if (folder.empty())
        return nullptr;
    // One byte is held back for the terminating zero, so a longer folder is cut to fit.
    const size_t n = platform::utf8CutLength(folder, sizeof portal.Folder - 1);
    std::memcpy(portal.Folder, folder.data(), n);
    portal.Folder[n] = '\0';
    return &portal;
}

uint8_t TESSEL_CALL StrToBoolFormat(const char *text) {
    // Trimming and folding come first, so the list below must hold folded spellings: " YES " gives
    // 1, while "2", empty text and null give 0.
    const std::string value = platform::foldedCase(platform::trimmed(text ? text : ""));
    for (const char *yes : {"1", "true", "yes", "y", "on", "是"})
        if (value == yes)
            return 1;
    return 0;
}
