// tessel_envupdate.h: the host's environment-update object.
//
// The host's own updater keeps the proxy it must use and hears which
// settings pages the user opens. The module reaches it through an interface
// object: three basic operations (query, add a reference, release one), then
// set-proxy, page-opened and page-closed, in this slot order. New operations
// go after the last one, never between existing ones.
#ifndef TESSEL_ENVUPDATE_H
#define TESSEL_ENVUPDATE_H

#include "tessel.h"

#include <cstdint>

class TZVEnvUpdate {
public:
    // 0 and a new reference in *object for "IZVEnvUpdate" or "IUnknown";
    // otherwise non-zero and *object null.
    virtual int32_t QueryInterface(const char *interfaceName, void **object) = 0; // 0
    virtual int32_t AddRef() = 0;                                                 // 1
    // The object goes when its last reference is released.
    virtual int32_t Release() = 0; // 2
    // What the host's updater must use from now on; kind 0 HTTP, 1 SOCKS4,
    // 2 SOCKS5. Texts UTF-8.
    virtual void SetProxy(const char *server, const char *user, const char *password, int32_t kind,
                          int32_t port, uint8_t enabled,
                          uint8_t author) = 0;                                        // 3
    virtual void PageOpened(const char *taxpayerNumber, const char *productCode) = 0; // 4
    virtual void PageClosed(const char *taxpayerNumber, const char *productCode) = 0; // 5

protected:
    // Released, never deleted by its users.
    ~TZVEnvUpdate() = default;
};

// What a caller that asks for "IZVEnvUpdate2" gets besides: whether the
// last set-proxy was kept. A host without it refuses that query, and its
// callers cannot tell.
class TZVEnvUpdate2 : public TZVEnvUpdate {
public:
    // 0 when the proxy of this object's last set-proxy call was stored (or
    // none was made); otherwise non-zero, with the reason (UTF-8) in out.
    virtual int32_t SetProxyFailure(char *out, int32_t size) = 0; // 6

protected:
    ~TZVEnvUpdate2() = default;
};

extern "C" {
// A new object with one reference, for the page described by `params` (a
// parameter string) and `funcCode`; both may be empty. NULL when no
// installation is open.
TESSEL_API TZVEnvUpdate *TESSEL_CALL GetZVEnvUpdateObject(const char *params, const char *funcCode);
}

#endif
