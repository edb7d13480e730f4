// communiconfig.h: one communication, the object that the host and the
// module share through the host's abstract interface.
#pragma once

#include "host/hostlib.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace paramset::commconfig {

// Holds the settings of one communication as plain values behind the host's TCommuniConfig
// interface. Setters store what they get without range checks and do not touch one another:
// setting CryptType, for example, leaves CryptComponent as it is. Only the servers and the
// extension values involve more than a plain field.
class TCommuniConfigImpl : public TCommuniConfig {
public:
    TCommuniConfigImpl() = default;
    TCommuniConfigImpl(const TCommuniConfigImpl &) = delete;
    TCommuniConfigImpl &operator=(const TCommuniConfigImpl &) = delete;
    // The override compiles only because the base destructor is virtual, so deleting through a
    // TCommuniConfig pointer also frees the servers.
    ~TCommuniConfigImpl() override = default;

    // Texts are returned by value, so what a caller holds survives a later setter call or the end
    // of the object.
    std::string GetName() const override { return name_; }
    void SetName(const std::string &value) override { name_ = value; }
    std::string GetDescribe() const override { return describe_; }
    void SetDescribe(const std::string &value) override { describe_ = value; }
    int32_t GetServerType() const override { return serverType_; }
    void SetServerType(int32_t value) override { serverType_ = value; }
    int32_t GetTimeout() const override { return timeout_; }
    void SetTimeout(int32_t value) override { timeout_ = value; }
    int32_t GetCommunType() const override { return communType_; }
    void SetCommunType(int32_t value) override { communType_ = value; }
    int32_t GetCompressType() const override { return compressType_; }
    void SetCompressType(int32_t value) override { compressType_ = value; }
    std::string GetCompressComponent() const override { return compressComponent_; }
    void SetCompressComponent(const std::string &value) override { compressComponent_ = value; }
    int32_t GetCryptType() const override { return cryptType_; }
    void SetCryptType(int32_t value) override { cryptType_ = value; }
    std::string GetCryptComponent() const override { return cryptComponent_; }
    void SetCryptComponent(const std::string &value) override { cryptComponent_ = value; }
    // Kept as an integer, not a bool, so a value other than 0 or 1 comes back unchanged.
    int32_t GetSSLEnable() const override { return sslEnable_; }
    void SetSSLEnable(int32_t value) override { sslEnable_ = value; }
    std::string GetSSLMethod() const override { return sslMethod_; }
    void SetSSLMethod(const std::string &value) override { sslMethod_ = value; }
    int32_t GetSSLVerifyPeer() const override { return sslVerifyPeer_; }
    void SetSSLVerifyPeer(int32_t value) override { sslVerifyPeer_ = value; }
    int32_t GetSSLFailIfNoPeerCert() const override { return sslFailIfNoPeerCert_; }
    void SetSSLFailIfNoPeerCert(int32_t value) override { sslFailIfNoPeerCert_ = value; }
    int32_t GetSSLVerifyClientOnce() const override { return sslVerifyClientOnce_; }
    void SetSSLVerifyClientOnce(int32_t value) override { sslVerifyClientOnce_ = value; }
    int32_t GetSSLCertDepth() const override { return sslCertDepth_; }
    void SetSSLCertDepth(int32_t value) override { sslCertDepth_ = value; }

    int32_t GetServerCount() const override;
    // The record stays owned by this object. Its address holds when more servers are added,
    // because the vector moves unique_ptrs, not records. An index outside 0 to count minus one
    // gives nullptr.
    TCommuniServer *GetServer(int32_t index) const override;
    // Takes ownership; a null record is not added.
    int32_t AddServer(TCommuniServer *server) override;

    // The extension values are one parameter string.
    std::string GetExtValue(const std::string &name) const override;
    void SetExtValue(const std::string &name, const std::string &value) override;

private:
    std::string name_;
    std::string describe_;
    // Zero stays in a number whose element the file leaves out, since readCommunication then does
    // not call the setter.
    int32_t serverType_ = 0;
    int32_t timeout_ = 0;
    int32_t communType_ = 0;
    int32_t compressType_ = 0;
    std::string compressComponent_;
    int32_t cryptType_ = 0;
    std::string cryptComponent_;
    int32_t sslEnable_ = 0;
    std::string sslMethod_;
    int32_t sslVerifyPeer_ = 0;
    int32_t sslFailIfNoPeerCert_ = 0;
    int32_t sslVerifyClientOnce_ = 0;
    int32_t sslCertDepth_ = 0;
    std::vector<std::unique_ptr<TCommuniServer>> servers_;
    // Read and written only through the host's parameter functions, so its format is theirs;
    // SetExtValue replaces the whole string with the one they return.
    std::string extValues_;
};

} // namespace paramset::commconfig
