// The environment-update object: the host's other components are not part
// of the reference host, so the object records what it is told, for the
// control surface.
#include "installation.h"
#include "outtext.h"

#include "tessel_control.h"
#include "tessel_envupdate.h"

#include <string>
#include <vector>

namespace {

std::vector<std::string> &reports() {
    static std::vector<std::string> told;
    return told;
}

std::string text(const char *value) { return value ? value : ""; }

class HostEnvUpdate final : public TZVEnvUpdate {
public:
    int32_t QueryInterface(const void *, void **object) override {
        if (object)
            *object = this;
        return 0;
    }
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }

    void SetProxy(const char *server, const char *user, const char *, int32_t kind, int32_t port,
                  uint8_t enabled, uint8_t authenticate) override {
        reports().push_back("SetProxy|" + text(server) + "|" + text(user) + "|" +
                            std::to_string(kind) + "|" + std::to_string(port) + "|" +
                            std::to_string(enabled) + "|" + std::to_string(authenticate));
    }
    void Reserved2() override {}
    void Reserved3() override {}
    void Reserved4() override {}
    void PageOpened(const char *taxpayerNumber, const char *productCode) override {
        report("PageOpened", taxpayerNumber, productCode);
    }
    void PageClosed(const char *taxpayerNumber, const char *productCode) override {
        report("PageClosed", taxpayerNumber, productCode);
    }

    std::string params;
    std::string funcCode;

private:
    void report(const char *what, const char *taxpayerNumber, const char *productCode) {
        reports().push_back(std::string(what) + "|" + funcCode + "|" + text(taxpayerNumber) + "|" +
                            text(productCode) + "|" + params);
    }
};

} // namespace

TZVEnvUpdate *TESSEL_CALL GetZVEnvUpdateObject(const char *params, const char *funcCode) {
    static HostEnvUpdate updater;
    if (!tessel::currentInstallation())
        return nullptr;
    updater.params = text(params);
    updater.funcCode = text(funcCode);
    return &updater;
}

int32_t TESSEL_CALL TesselEnvUpdateReportCount(void) {
    return static_cast<int32_t>(reports().size());
}

int32_t TESSEL_CALL TesselEnvUpdateReport(int32_t index, char *out, int32_t size) {
    if (index < 0 || static_cast<size_t>(index) >= reports().size())
        return tessel::putNoValue(out, size);
    return tessel::putText(reports()[static_cast<size_t>(index)], out, size);
}

void TESSEL_CALL TesselClearEnvUpdateReports(void) { reports().clear(); }
