// tessel_envupdate.h: the host's environment-update object, which keeps the
// client's environment (the proxy, the pages the user works in) in step for
// the host's other components.
//
// The object is the host's; callers use it only through the virtual
// operations below, in their slot order: the three basic interface
// operations, then the updater's own. New operations go at the end.
#ifndef TESSEL_ENVUPDATE_H
#define TESSEL_ENVUPDATE_H

#include "tessel.h"

#include <cstdint>

class TZVEnvUpdate {
public:
    // The basic interface operations: the host's object lives as long as the
    // installation is open, so counting references changes nothing.
    virtual int32_t QueryInterface(const void *interfaceId, void **object) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

    // 1: the proxy the client's components use from now on.
    virtual void SetProxy(const char *server, const char *user, const char *password,
                          int32_t kind, int32_t port, uint8_t enabled, uint8_t authenticate) = 0;
    // 2 to 4: operations of the host's own components.
    virtual void Reserved2() = 0;
    virtual void Reserved3() = 0;
    virtual void Reserved4() = 0;
    // 5 and 6: the user opened or closed the page of the function the object
    // was asked for (GetZVEnvUpdateObject).
    virtual void PageOpened(const char *taxpayerNumber, const char *productCode) = 0;
    virtual void PageClosed(const char *taxpayerNumber, const char *productCode) = 0;

protected:
    ~TZVEnvUpdate() = default;
};

// The updater for a page: `params` ("AuthModule", "PageCaption") and the
// function code name it; both may be empty for the updater's other
// operations. NULL when no installation is open. UTF-8 texts.
extern "C" TESSEL_API TZVEnvUpdate *TESSEL_CALL GetZVEnvUpdateObject(const char *params,
                                                                    const char *funcCode);

#endif
