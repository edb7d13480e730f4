// bench_floorwindow TREE PNG: the floor of a window opening, a whole
// process. It builds the widgets that paramhost described in TREE (see
// refhost/paramhost/widgettree.h) from Qt's own classes, with the same
// places, sizes, fonts, texts, items and shown state, shows the windows,
// renders them as paramhost's screenshot does and writes the picture. No module, no
// host library, no style: what any program showing those widgets must do.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextStream>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <vector>

namespace {

struct Described {
    int id = 0, parent = -1;
    QStringList classes;
    QRect geometry;
    bool hidden = false;
    Qt::WindowFlags flags;
    QString name, text;
    QStringList items;
    int current = -1;
    bool translucent = false;
    QString font; // empty: the parent's
};

QString decoded(const QString &text) { return QUrl::fromPercentEncoding(text.toLatin1()); }

bool read(const QString &file, std::vector<Described> &out) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QStringList fields = in.readLine().split(QLatin1Char('\t'));
        if (fields.size() != 12)
            return false;
        Described d;
        d.id = fields[0].toInt();
        d.parent = fields[1].toInt();
        d.classes = fields[2].split(QLatin1Char(','));
        const QStringList g = fields[3].split(QLatin1Char(','));
        if (g.size() != 4)
            return false;
        d.geometry = QRect(g[0].toInt(), g[1].toInt(), g[2].toInt(), g[3].toInt());
        d.hidden = fields[4] == QLatin1String("1");
        d.flags = Qt::WindowFlags(fields[5].toUInt());
        d.name = decoded(fields[6]);
        d.text = decoded(fields[7]);
        if (!fields[8].isEmpty())
            for (const QString &item : fields[8].split(QLatin1Char(',')))
                d.items << decoded(item);
        d.current = fields[9].toInt();
        d.translucent = fields[10] == QLatin1String("1");
        d.font = decoded(fields[11]);
        out.push_back(std::move(d));
    }
    return true;
}

using Maker = std::function<QWidget *(QWidget *)>;

template <class W> Maker maker() {
    return [](QWidget *parent) { return new W(parent); };
}

const std::map<QString, Maker> &makers() {
    static const std::map<QString, Maker> all = {
        {QStringLiteral("QDialog"), maker<QDialog>()},
        {QStringLiteral("QLabel"), maker<QLabel>()},
        {QStringLiteral("QPushButton"), maker<QPushButton>()},
        // A custom button paints itself: the nearest stock one.
        {QStringLiteral("QAbstractButton"), maker<QToolButton>()},
        {QStringLiteral("QToolButton"), maker<QToolButton>()},
        {QStringLiteral("QCheckBox"), maker<QCheckBox>()},
        {QStringLiteral("QRadioButton"), maker<QRadioButton>()},
        {QStringLiteral("QLineEdit"), maker<QLineEdit>()},
        {QStringLiteral("QComboBox"), maker<QComboBox>()},
        {QStringLiteral("QGroupBox"), maker<QGroupBox>()},
        {QStringLiteral("QTabWidget"), maker<QTabWidget>()},
        {QStringLiteral("QStackedWidget"), maker<QStackedWidget>()},
        {QStringLiteral("QScrollArea"), maker<QScrollArea>()},
        {QStringLiteral("QScrollBar"), maker<QScrollBar>()},
        {QStringLiteral("QTreeWidget"), maker<QTreeWidget>()},
        {QStringLiteral("QToolBar"), maker<QToolBar>()},
        {QStringLiteral("QFrame"), maker<QFrame>()},
        {QStringLiteral("QWidget"), maker<QWidget>()},
    };
    return all;
}

QWidget *make(const Described &d, QWidget *parent) {
    for (const QString &c : d.classes)
        if (auto it = makers().find(c); it != makers().end())
            return it->second(parent);
    return new QWidget(parent);
}

void fill(QWidget *w, const Described &d) {
    if (!d.name.isEmpty())
        w->setObjectName(d.name);
    // The window's own fonts: measuring and drawing its texts in them is work
    // that showing them takes, whoever builds the widgets.
    if (!d.font.isEmpty()) {
        QFont font;
        if (font.fromString(d.font))
            w->setFont(font);
    }
    if (!d.text.isEmpty()) {
        if (w->isWindow())
            w->setWindowTitle(d.text);
        else if (auto *box = qobject_cast<QGroupBox *>(w))
            box->setTitle(d.text);
        else
            w->setProperty("text", d.text);
    }
    if (auto *combo = qobject_cast<QComboBox *>(w)) {
        combo->addItems(d.items);
        combo->setCurrentIndex(d.current);
    } else if (auto *tree = qobject_cast<QTreeWidget *>(w)) {
        tree->setHeaderHidden(true);
        std::vector<QTreeWidgetItem *> open; // the last item of each depth
        for (const QString &item : d.items) {
            int depth = 0;
            while (depth < item.size() && item[depth] == QLatin1Char('.'))
                ++depth;
            QTreeWidgetItem *made = depth == 0 || open.size() < static_cast<size_t>(depth)
                                        ? new QTreeWidgetItem(tree)
                                        : new QTreeWidgetItem(open[static_cast<size_t>(depth) - 1]);
            made->setText(0, item.mid(depth));
            open.resize(static_cast<size_t>(depth));
            open.push_back(made);
        }
        tree->expandAll();
    }
}

bool internal(const Described *d) { return d && d->name.startsWith(QLatin1String("qt_")); }

// A widget that a composite made itself: one with a "qt_..." name, a header of
// an item view, the editor of a combo box, anything unnamed inside a
// composite's own parts. It is found in the composite, not made again;
// nullptr when the composite has none (it makes some only when needed).
QWidget *madeByComposite(const Described &d, QWidget *parent, const Described *parentDescribed) {
    if (internal(&d))
        return parent->findChild<QWidget *>(d.name, Qt::FindDirectChildrenOnly);
    if (d.classes.contains(QLatin1String("QHeaderView")))
        if (auto *view = qobject_cast<QTreeView *>(parent))
            return view->header();
    if (auto *combo = qobject_cast<QComboBox *>(parent);
        combo && d.classes.contains(QLatin1String("QLineEdit"))) {
        combo->setEditable(true);
        return combo->lineEdit();
    }
    if (internal(parentDescribed) &&
        parentDescribed->name != QLatin1String("qt_scrollarea_viewport") &&
        parentDescribed->name != QLatin1String("qt_tabwidget_stackedwidget")) {
        for (QObject *child : parent->children())
            if (auto *w = qobject_cast<QWidget *>(child);
                w && d.classes.contains(QString::fromLatin1(w->metaObject()->className())))
                return w;
        return nullptr;
    }
    return parent; // a sign: not the composite's
}

// Makes the widget, or finds it where a composite made it, and puts it where
// its parent takes it. `made` tells which.
QWidget *place(const Described &d, QWidget *parent, const Described *parentDescribed,
               const QStringList &tabTexts, bool &made) {
    made = false;
    if (parent) {
        QWidget *found = madeByComposite(d, parent, parentDescribed);
        if (found != parent)
            return found;
    }
    made = true;
    QWidget *w = make(d, nullptr);
    if (!parent) {
        w->setWindowFlags(d.flags);
        w->setAttribute(Qt::WA_TranslucentBackground, d.translucent);
        return w;
    }
    const QString &where = parentDescribed->name;
    if (where == QLatin1String("qt_scrollarea_viewport"))
        if (auto *area = qobject_cast<QScrollArea *>(parent->parentWidget())) {
            area->setWidget(w);
            return w;
        }
    if (where == QLatin1String("qt_tabwidget_stackedwidget"))
        if (auto *tabs = qobject_cast<QTabWidget *>(parent->parentWidget())) {
            tabs->addTab(w, tabTexts.value(tabs->count()));
            return w;
        }
    if (auto *stack = qobject_cast<QStackedWidget *>(parent)) {
        stack->addWidget(w);
        return w;
    }
    w->setParent(parent);
    return w;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_floorwindow TREE PNG\n");
        return 2;
    }
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // As paramhost does: the off-screen platform's warnings are not printed.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    QApplication app(argc, argv);
    std::vector<Described> described;
    if (!read(QString::fromLocal8Bit(argv[1]), described) || described.empty()) {
        std::fprintf(stderr, "bench_floorwindow: cannot read %s\n", argv[1]);
        return 1;
    }
    std::map<int, QWidget *> made;
    std::map<int, const Described *> byId;
    std::vector<QWidget *> windows;
    for (const Described &d : described) {
        byId[d.id] = &d;
        const Described *parentDescribed = d.parent >= 0 ? byId[d.parent] : nullptr;
        QWidget *parent = d.parent >= 0 ? made[d.parent] : nullptr;
        if (d.parent >= 0 && !parent)
            continue; // inside a part that the composite did not make
        QStringList tabTexts;
        if (parent && parentDescribed->name == QLatin1String("qt_tabwidget_stackedwidget"))
            for (const auto &[id, w] : made)
                if (w == parent->parentWidget())
                    tabTexts = byId[id]->items;
        bool own = false;
        QWidget *w = place(d, parent, parentDescribed, tabTexts, own);
        made[d.id] = w;
        if (!w)
            continue;
        fill(w, d);
        if (own) {
            w->setGeometry(d.geometry);
            if (d.hidden)
                w->hide();
        }
        if (d.parent < 0)
            windows.push_back(w);
    }
    for (const Described &d : described)
        if (auto *tabs = qobject_cast<QTabWidget *>(made[d.id]); tabs && d.current >= 0)
            tabs->setCurrentIndex(d.current);
        else if (auto *stack = qobject_cast<QStackedWidget *>(made[d.id]); stack && d.current >= 0)
            stack->setCurrentIndex(d.current);
    for (QWidget *w : windows)
        w->show();
    // As paramhost before its screenshot: the loop handles what showing the
    // windows queued, which draws them on the screen.
    {
        QEventLoop loop;
        QObject::connect(QAbstractEventDispatcher::instance(),
                         &QAbstractEventDispatcher::aboutToBlock, &loop, &QEventLoop::quit);
        QTimer::singleShot(2000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // As paramhost's screenshot: the host's main window is the picture; the
    // other windows are drawn over it where they stand, dialogs over plain
    // windows, popups over both.
    QWidget *main = windows.front();
    for (QWidget *w : windows)
        if (w->objectName() == QLatin1String("Tfrm_MainFrame"))
            main = w;
    const auto layer = [](const QWidget *w) {
        return (w->windowFlags() & Qt::Popup) == Qt::Popup ? 2
               : qobject_cast<const QDialog *>(w)          ? 1
                                                           : 0;
    };
    std::stable_sort(windows.begin(), windows.end(),
                     [&](const QWidget *a, const QWidget *b) { return layer(a) < layer(b); });
    QImage image = main->grab().toImage();
    QPainter painter(&image);
    for (QWidget *w : windows)
        if (w != main)
            painter.drawPixmap(w->geometry().topLeft() - main->geometry().topLeft(), w->grab());
    painter.end();
    const bool saved = image.save(QString::fromLocal8Bit(argv[2])); // as its suffix says
    qDeleteAll(windows);
    return saved ? 0 : 1;
}
