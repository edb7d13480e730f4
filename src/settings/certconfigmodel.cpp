/*
 * Holds the certificate page's state as plain fields, which two rules, one for the type and one
 * for the source, reshape on each choice. prepare() runs both to reach the starting state, and
 * save() writes a constant that depends on none of the fields.
 */
#include "certconfigmodel.h"

#include "usersettings.h"

namespace paramset::settings {

// Ends with no source, the source list and detail area hidden, and choosers, fields and passwords
// disabled.
void CertConfigModel::prepare() {
    sourceChanged(NoSource);
    type = NoType;
    sourceChanged(source);
    detailVisible = false;
    typeChanged(BureauAlgorithm);
    sourceChanged(source);
}

void CertConfigModel::typeChanged(int chosen) {
    // A type change drops files and passwords of both tabs; a source change by itself clears just
    // the passwords, and UsbKey the files too.
    for (CertFiles *f : {&sign, &encrypt})
        *f = {};
    switch (chosen) {
    case NoType:
        sourceVisible = true;
        source = NoSource;
        detailVisible = false;
        break;
    case CASingle:
    case CADouble:
        detailVisible = true;
        secondTabVisible = chosen == CADouble;
        firstTabCaption = chosen == CADouble ? "签名证书设置" : "证书设置";
        sourceVisible = true;
        break;
    case BureauAlgorithm:
        detailVisible = false;
        sourceVisible = false;
        break;
    default: break;
    }
    type = BureauAlgorithm;
}

void CertConfigModel::sourceChanged(int chosen) {
    source = chosen;
    for (CertFiles *f : {&sign, &encrypt})
        f->password.clear();
    switch (chosen) {
    case NoSource:
        if (type == NoType)
            detailVisible = false;
        fileChoosersEnabled = false;
        fileFieldsEnabled = false;
        passwordsEnabled = false;
        break;
    case UsbKey:
        passwordsEnabled = true;
        fileChoosersEnabled = false;
        for (CertFiles *f : {&sign, &encrypt}) {
            f->certFile.clear();
            f->keyFile.clear();
        }
        break;
    case Medium:
        fileChoosersEnabled = true;
        passwordsEnabled = true;
        break;
    default: break;
    }
}

SaveResult CertConfigModel::save() const { return writeUserSetting("SysCofig", "PKIType", "4"); }

} // namespace paramset::settings
