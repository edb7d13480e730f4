// Windows made narrow or low: what does not fit scrolls, nothing is cut off
// where no scroll bar reaches it. Opened by their exports, as the host does.
#include "windowtest.h"

#include <paramset.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>

#include <string>
#include <vector>

namespace {

using HostedExport = void(PARAMSET_CALL *)(uintptr_t, void *, char **);

using windowtest::moduleEntry;

bool isControl(const QWidget *w) {
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w) ||
           qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLabel *>(w);
}

// The controls of `window` that are cut off: some part of them lies outside
// a parent that shows no more of it, and no scroll bar can bring it in.
std::vector<std::string> cutOff(QWidget *window) {
    std::vector<std::string> cut;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!isControl(w) || !w->isVisibleTo(window) || w->objectName().startsWith("qt_"))
            continue;
        if (qobject_cast<QComboBox *>(w->parentWidget()))
            continue; // a combo box's own edit field
        QRect r = w->rect();
        for (QWidget *child = w, *up = w->parentWidget(); up && child != window;
             child = up, up = up->parentWidget()) {
            r.translate(child->pos());
            if (auto *area = qobject_cast<QScrollArea *>(up->parentWidget());
                area && up == area->viewport()) {
                // Scrolled: the bars reach as far as the scrolled widget goes.
                QWidget *inner = area->widget();
                const bool reachable =
                    area->horizontalScrollBar()->maximum() >= inner->width() - up->width() &&
                    area->verticalScrollBar()->maximum() >= inner->height() - up->height();
                if (!reachable)
                    cut.push_back(w->objectName().toStdString() + " (no scroll bar reaches it: " +
                                  std::to_string(area->horizontalScrollBar()->maximum()) + " " +
                                  std::to_string(inner->width() - up->width()) + " " +
                                  std::to_string(area->verticalScrollBar()->maximum()) + " " +
                                  std::to_string(inner->height() - up->height()) + ")");
                // From here on the scroll area is what must fit.
                r = QRect(QPoint(), area->size());
                up = area;
                continue;
            }
            if (!up->rect().contains(r)) {
                cut.push_back(w->objectName().toStdString() + " " + w->metaObject()->className() +
                              " in " + up->objectName().toStdString());
                break;
            }
        }
    }
    return cut;
}

class NarrowWindows : public windowtest::WindowTest {
protected:
    NarrowWindows() { useDemoInstallation(); }
};

TEST_F(NarrowWindows, TheNetworkPageAt520PixelsScrollsItsFields) {
    char *none = nullptr;
    reinterpret_cast<HostedExport>(moduleEntry("ShowFrmNetConfig"))(app(), nullptr, &none);
    QWidget *page = mainFrame->pageArea()->findChild<QWidget *>("Tfrm_NetConfigInner");
    ASSERT_NE(page, nullptr);
    mainFrame->show();
    page->setFixedSize(520, 420);
    QApplication::processEvents();
    // Every node's parameters in turn.
    for (const char *node : {"升级服务器", "代理服务器", "申报纳税"}) {
        SCOPED_TRACE(node);
        auto *tree = page->findChild<QTreeWidget *>("tv");
        const auto found =
            tree->findItems(QString::fromUtf8(node), Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(found.isEmpty());
        tree->setCurrentItem(found.front());
        QApplication::processEvents();
        EXPECT_EQ(cutOff(page), std::vector<std::string>{});
    }
    delete page;
}

TEST_F(NarrowWindows, TheOtherPagesScrollTheirFieldsToo) {
    mainFrame->show();
    for (const auto &[exportName, className] :
         {std::pair{"ShowFrmSysRunParam", "Tfrm_SysRunParamInner"},
          std::pair{"ShowFrmCertConfig", "Tfrm_CertConfigInner"}}) {
        SCOPED_TRACE(exportName);
        char *none = nullptr;
        reinterpret_cast<HostedExport>(moduleEntry(exportName))(app(), nullptr, &none);
        QWidget *page = mainFrame->pageArea()->findChild<QWidget *>(className);
        ASSERT_NE(page, nullptr);
        page->setFixedSize(400, 300);
        QApplication::processEvents();
        EXPECT_EQ(cutOff(page), std::vector<std::string>{});
        delete page;
    }
}

TEST_F(NarrowWindows, TheCentreAt480By360CutsNothingOff) {
    whileCentreRuns([](QWidget *centre) {
        centre->resize(480, 360);
        QApplication::processEvents();
        EXPECT_LE(centre->width(), 480);
        EXPECT_LE(centre->height(), 360);
        EXPECT_EQ(cutOff(centre), std::vector<std::string>{});
    });
}

} // namespace
