/*
 * Keeps a network window's proxy widgets and NetConfigModel in step. ShowLoaded fills the widgets
 * from the model and Collect copies them back. KindChange and AuthorClick collect first, because
 * the model judges its own values when it decides on resets and on what is allowed. Enable runs
 * KindChange and then AuthorClick, so the user name and password are settled last.
 */
#include "proxycontrols.h"

#include "controlkit/flatedit.h"

#include "commconfig/proxyinfor.h"
#include "settings/netconfigmodel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSignalBlocker>

#include <initializer_list>

namespace paramset::pages {

namespace {

QString qs(const std::string &text) { return QString::fromStdString(text); }
std::string ss(const QString &text) { return text.toStdString(); }

} // namespace

// The model is held by reference and must outlive this object. clicked and activated come from
// user actions, not from setChecked or setCurrentIndex, so filling the widgets does not start
// these handlers.
ProxyControls::ProxyControls(QObject *window, settings::NetConfigModel &model,
                             const ProxyWidgets &widgets, Wiring wiring)
    : QObject(window), model_(model), w_(widgets) {
    connect(w_.useProxy, &QCheckBox::clicked, this, [this] { UseProxyClick(); });
    connect(w_.kind, &QComboBox::activated, this, [this] { KindChange(); });
    if (wiring == Wiring::UseModeRunsKindChange)
        connect(w_.useType, &QComboBox::activated, this, [this] { KindChange(); });
    connect(w_.author, &QCheckBox::clicked, this, [this] { AuthorClick(); });
}

void ProxyControls::ShowLoaded() {
    const settings::NetConfigValues &v = model_.values;
    {
        // Clearing and refilling moves the current index through -1 and 0; blocking keeps
        // listeners to the list's signals from seeing those steps.
        const QSignalBlocker quietModes(w_.useType);
        const QSignalBlocker quietKinds(w_.kind);
        w_.useType->clear();
        for (const std::string &mode : model_.useModes())
            w_.useType->addItem(qs(mode));
        w_.useType->setCurrentIndex(v.useType);
        w_.useProxy->setChecked(v.useProxy);
        // A kind outside the list selects nothing: with three entries, a stored 3 becomes -1.
        w_.kind->setCurrentIndex(v.kind >= 0 && v.kind < w_.kind->count() ? v.kind : -1);
        w_.address->setText(qs(v.proxyAddress));
        w_.port->setText(qs(v.proxyPort));
        w_.author->setChecked(v.author);
        w_.user->setText(qs(v.user));
        w_.password->setText(qs(v.password));
    }
    // Must follow the filling of every field: Enable collects, and a widget still holding old text
    // would overwrite the loaded value.
    Enable(w_.useProxy->isChecked());
}

void ProxyControls::Collect() {
    settings::NetConfigValues &v = model_.values;
    v.useProxy = w_.useProxy->isChecked();
    v.useType = w_.useType->currentIndex();
    v.kind = w_.kind->currentIndex();
    v.proxyAddress = ss(w_.address->text());
    v.proxyPort = ss(w_.port->text());
    v.author = w_.author->isChecked();
    v.user = ss(w_.user->text());
    v.password = ss(w_.password->text());
}

void ProxyControls::Enable(bool enabled) {
    for (QWidget *control : std::initializer_list<QWidget *>{w_.kind, w_.address, w_.port, w_.test,
                                                             w_.author, w_.useType})
        control->setEnabled(enabled);
    // Comes after the loop because the kind may disable the author box that the loop has just
    // enabled.
    KindChange();
    AuthorClick();
}

void ProxyControls::UseProxyClick() {
    AuthorClick();
    Enable(w_.useProxy->isChecked());
}

void ProxyControls::KindChange() {
    Collect();
    if (model_.applyKindChange()) {
        // The model has changed its own values; without copying them out, the next Collect would
        // put the old texts back.
        w_.port->setText(qs(model_.values.proxyPort));
        w_.address->setText(qs(model_.values.proxyAddress));
    }
    // SOCKS4 has no user authentication.
    if (model_.values.kind == static_cast<int32_t>(commconfig::ProxyMode::Socks4))
        w_.author->setChecked(false);
    w_.author->setEnabled(model_.authorAllowed());
    // Collects again, so a box cleared above reaches the model before the credentials are judged.
    AuthorClick();
}

// setEnabled(false) on the widget itself sets this attribute, whereas isEnabled() is also false
// under a disabled parent.
bool ownEnabled(const QWidget *widget) { return !widget->testAttribute(Qt::WA_ForceDisabled); }

void ProxyControls::AuthorClick() {
    Collect();
    const bool usable = model_.credentialsAllowed();
    w_.user->setEnabled(usable);
    w_.password->setEnabled(usable);
}

} // namespace paramset::pages
