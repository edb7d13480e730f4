// certconfigmodel.h: what the certificate page holds. The certificate type is
// fixed to the tax bureau's algorithm and saving records it as "PKIType" "4"
// in section "SysCofig". The type and source rules shape a detail area
// (certificate and key files, key passwords) that no state of the page shows
// and of which nothing is stored.
#pragma once

#include "result.h"

#include <array>
#include <string>

namespace paramset::settings {

// The files and the key password of one tab of the detail area.
struct CertFiles {
    std::string certFile;
    std::string keyFile;
    std::string password;

    bool operator==(const CertFiles &) const = default;
};

class CertConfigModel {
public:
    enum Type { NoType, CASingle, CADouble, BureauAlgorithm };
    enum Source { NoSource, UsbKey, Medium };
    static constexpr std::array<const char *, 4> kTypes = {"－请选择证书类型－", "CA单证书",
                                                           "CA双证书", "总局加密算法"};
    static constexpr std::array<const char *, 3> kSources = {"－请选择证书来源－", "USB棒", "介质"};

    // What the page does before it is shown: both lists at their first item,
    // then the bureau's type with its rule.
    void prepare();
    // The type rule; whatever was chosen, the type comes back to the bureau's.
    void typeChanged(int chosen);
    // The source rule.
    void sourceChanged(int chosen);

    SaveResult save() const;

    bool operator==(const CertConfigModel &) const = default;

    int type = NoType;
    int source = NoSource;
    // The detail area and the controls the rules show or enable; a fresh page
    // shows and enables everything.
    bool detailVisible = true;
    bool sourceVisible = true;
    bool secondTabVisible = true;
    std::string firstTabCaption = "证书设置";
    bool fileChoosersEnabled = true; // file labels and browse buttons
    bool fileFieldsEnabled = true;
    bool passwordsEnabled = true;
    CertFiles sign, encrypt;
};

} // namespace paramset::settings
