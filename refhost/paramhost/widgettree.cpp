#include "widgettree.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextStream>
#include <QTreeWidget>
#include <QUrl>
#include <QWidget>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>

namespace paramhost {

namespace {

QString encoded(const QString &text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

// Qt's own classes above the widget's, nearest first: ours are in a
// namespace or begin with a T, Qt's begin with a Q.
QString qtClasses(const QWidget *w) {
    QStringList names;
    for (const QMetaObject *m = w->metaObject(); m; m = m->superClass()) {
        const QString name = QString::fromLatin1(m->className());
        if (name.startsWith(QLatin1Char('Q')) && !name.contains(QLatin1Char(':')))
            names << name;
    }
    return names.join(QLatin1Char(','));
}

QString textOf(const QWidget *w) {
    for (const char *property : {"text", "title", "windowTitle"}) {
        const QVariant value = w->property(property);
        if (value.typeId() == QMetaType::QString && !value.toString().isEmpty())
            return value.toString();
    }
    return {};
}

// What a list-like widget holds: combo box and tab texts, tree items (with
// their depth as leading dots).
QStringList itemsOf(const QWidget *w, int &current) {
    QStringList items;
    current = -1;
    if (const auto *combo = qobject_cast<const QComboBox *>(w)) {
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        current = combo->currentIndex();
    } else if (const auto *tabs = qobject_cast<const QTabWidget *>(w)) {
        for (int i = 0; i < tabs->count(); ++i)
            items << tabs->tabText(i);
        current = tabs->currentIndex();
    } else if (const auto *stack = qobject_cast<const QStackedWidget *>(w)) {
        // By its place among the children, the order they are described in.
        int index = 0;
        for (const QObject *child : stack->children())
            if (child->isWidgetType()) {
                if (child == stack->currentWidget())
                    current = index;
                ++index;
            }
    } else if (const auto *tree = qobject_cast<const QTreeWidget *>(w)) {
        QList<QPair<const QTreeWidgetItem *, int>> pending;
        for (int i = tree->topLevelItemCount() - 1; i >= 0; --i)
            pending.append({tree->topLevelItem(i), 0});
        while (!pending.isEmpty()) {
            const auto [item, depth] = pending.takeLast();
            items << QString(depth, QLatin1Char('.')) + item->text(0);
            for (int i = item->childCount() - 1; i >= 0; --i)
                pending.append({item->child(i), depth + 1});
        }
    }
    for (QString &item : items)
        item = encoded(item);
    return items;
}

void describe(QTextStream &out, const QWidget *w, int parent, int &next) {
    const int id = next++;
    int current = -1;
    const QStringList items = itemsOf(w, current);
    const QRect g = w->geometry();
    out << id << '\t' << parent << '\t' << qtClasses(w) << '\t' << g.x() << ',' << g.y() << ','
        << g.width() << ',' << g.height() << '\t' << (w->isHidden() ? 1 : 0) << '\t'
        << (w->isWindow() ? static_cast<unsigned>(w->windowFlags()) : 0u) << '\t'
        << encoded(w->objectName()) << '\t' << encoded(textOf(w)) << '\t'
        << items.join(QLatin1Char(',')) << '\t' << current << '\t'
        << (w->testAttribute(Qt::WA_TranslucentBackground) ? 1 : 0) << '\t'
        << (w->testAttribute(Qt::WA_SetFont) ? encoded(w->font().toString()) : QString()) << '\n';
    for (const QObject *child : w->children())
        if (const auto *cw = qobject_cast<const QWidget *>(child); cw && !cw->isWindow())
            describe(out, cw, id, next);
}

} // namespace

void writeWidgetTreeIfAsked() {
    const char *file = std::getenv("PARAMHOST_WIDGET_TREE");
    if (!file || !*file)
        return;
    QFile f(QString::fromLocal8Bit(file));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QTextStream out(&f);
    int next = 0;
    for (const QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            describe(out, w, -1, next);
}

void reportHeapInUseIfAsked(const char *label) {
    const char *file = std::getenv("PARAMHOST_HEAP_REPORT");
    if (!file || !*file)
        return;
    if (FILE *out = std::fopen(file, "a")) {
        std::fprintf(out, "%s %zu\n", label, mallinfo2().uordblks);
        std::fclose(out);
    }
}

void drawHostTitleIfHeapAsked(const QWidget &host) {
    const char *file = std::getenv("PARAMHOST_HEAP_REPORT");
    if (!file || !*file)
        return;
    QImage line(400, 40, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&line);
    painter.setFont(host.font());
    painter.drawText(line.rect(), Qt::AlignLeft | Qt::AlignVCenter, host.windowTitle());
}

} // namespace paramhost
