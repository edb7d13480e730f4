// tessel_communi.h: the communication object that the host and the module share.
//
// The module creates these objects and stores them in a record's communication
// value object; from then on the host owns them and uses them only through the
// virtual operations below. Their order is the slot order of the contract: new
// operations go after the destructor, never between existing ones.
#ifndef TESSEL_COMMUNI_H
#define TESSEL_COMMUNI_H

#include <cstdint>
#include <string>

struct TCommuniServer {
    std::string address; // SERVERIP
    int32_t port = 0;    // PORT
    std::string action;  // SERVERACTION
};

class TCommuniConfig {
public:
    virtual std::string GetName() const = 0;                         // 0
    virtual void SetName(const std::string &value) = 0;              // 1
    virtual std::string GetDescribe() const = 0;                     // 2
    virtual void SetDescribe(const std::string &value) = 0;          // 3
    virtual int32_t GetServerType() const = 0;                       // 4
    virtual void SetServerType(int32_t value) = 0;                   // 5
    virtual int32_t GetTimeout() const = 0;                          // 6
    virtual void SetTimeout(int32_t value) = 0;                      // 7
    virtual int32_t GetCommunType() const = 0;                       // 8
    virtual void SetCommunType(int32_t value) = 0;                   // 9
    virtual int32_t GetCompressType() const = 0;                     // 10
    virtual void SetCompressType(int32_t value) = 0;                 // 11
    virtual std::string GetCompressComponent() const = 0;            // 12
    virtual void SetCompressComponent(const std::string &value) = 0; // 13
    virtual int32_t GetCryptType() const = 0;                        // 14
    virtual void SetCryptType(int32_t value) = 0;                    // 15
    virtual std::string GetCryptComponent() const = 0;               // 16
    virtual void SetCryptComponent(const std::string &value) = 0;    // 17
    virtual int32_t GetSSLEnable() const = 0;                        // 18
    virtual void SetSSLEnable(int32_t value) = 0;                    // 19
    virtual std::string GetSSLMethod() const = 0;                    // 20
    virtual void SetSSLMethod(const std::string &value) = 0;         // 21
    virtual int32_t GetSSLVerifyPeer() const = 0;                    // 22
    virtual void SetSSLVerifyPeer(int32_t value) = 0;                // 23
    virtual int32_t GetSSLFailIfNoPeerCert() const = 0;              // 24
    virtual void SetSSLFailIfNoPeerCert(int32_t value) = 0;          // 25
    virtual int32_t GetSSLVerifyClientOnce() const = 0;              // 26
    virtual void SetSSLVerifyClientOnce(int32_t value) = 0;          // 27
    virtual int32_t GetSSLCertDepth() const = 0;                     // 28
    virtual void SetSSLCertDepth(int32_t value) = 0;                 // 29
    virtual int32_t GetServerCount() const = 0;                      // 30
    // nullptr when index is outside 0 .. count-1.
    virtual TCommuniServer *GetServer(int32_t index) const = 0; // 31
    // Takes ownership of a record allocated with new; returns the new count.
    virtual int32_t AddServer(TCommuniServer *server) = 0;                           // 32
    virtual std::string GetExtValue(const std::string &name) const = 0;              // 33
    virtual void SetExtValue(const std::string &name, const std::string &value) = 0; // 34

    // Declared last so that it does not move the operations' slots.
    virtual ~TCommuniConfig() = default;
};

#endif
