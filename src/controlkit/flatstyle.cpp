#include "flatstyle.h"

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QChildEvent>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegion>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolButton>
#include <QTreeWidget>

namespace paramset::controlkit {

namespace {

const QColor kBorder(0xb8, 0xc4, 0xd2);
const QColor kFocusBorder(0x3c, 0x8c, 0xe6);
const QColor kDisabledFill(0xf3, 0xf5, 0xf8);
const QColor kDisabledText(0x66, 0x66, 0x66);
const QColor kDisabledLabel(0xa0, 0xa0, 0xa0);
const QColor kGroupBorder(0xc8, 0xd2, 0xde);
const QColor kButtonFill(0x4a, 0x96, 0xea);
const QColor kButtonHover(0x5a, 0xa4, 0xf2);
const QColor kButtonBorder(0x3c, 0x8c, 0xe6);
const QColor kButtonDisabledFill(0xb4, 0xc8, 0xde);
const QColor kButtonDisabledBorder(0xa4, 0xba, 0xd4);
const QColor kButtonDisabledText(0xee, 0xf2, 0xf7);
const QColor kToolHover(255, 255, 255, 90);

constexpr int kGroupTitleIndent = 10;
constexpr int kGroupTitlePadding = 3;
constexpr int kGroupContentGap = 4;
constexpr int kFieldHeight = 26; // 20 of text, 2 of padding and 1 of border each side

// The raster engine hands a fill or a picture of 96 rows or more to its
// thread pool, and for an edge or a panel of a window the hand-over costs
// more than the work; they are drawn in bands below that height.
constexpr int kFillBand = 64;

template <typename Fill> void fillBands(QPainter *painter, const QRect &rect, const Fill &fill) {
    for (int top = rect.top(); top <= rect.bottom(); top += kFillBand)
        painter->fillRect(
            QRect(rect.left(), top, rect.width(), std::min(kFillBand, rect.bottom() - top + 1)),
            fill);
}

// The focus frame is for the keyboard's user, as on the platform: it shows
// once the window's focus has moved by key, not after a click.
bool keyboardFocus(const QStyleOption *option) {
    return (option->state & QStyle::State_HasFocus) &&
           (option->state & QStyle::State_KeyboardFocusChange);
}

// A box inside `rect` with a one-pixel border and corners cut by a pixel: the
// shape of every field and button of the look, drawn as plain fills (an
// antialiased rounded path of a group box's size goes through the thread
// pool as well).
void drawBox(QPainter *painter, const QRect &rect, const QColor &fill, const QColor &border) {
    if (rect.width() < 3 || rect.height() < 3)
        return;
    if (fill.isValid())
        painter->fillRect(border.isValid() ? rect.adjusted(1, 1, -1, -1) : rect, fill);
    if (!border.isValid())
        return;
    const int l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
    const int w = rect.width(), h = rect.height();
    painter->fillRect(QRect(l + 1, t, w - 2, 1), border);
    painter->fillRect(QRect(l + 1, b, w - 2, 1), border);
    fillBands(painter, QRect(l, t + 1, 1, h - 2), border);
    fillBands(painter, QRect(r, t + 1, 1, h - 2), border);
    // A softer pixel in each corner stands for the rounding.
    QColor soft = border;
    soft.setAlpha(border.alpha() / 2);
    for (const QPoint &corner :
         {QPoint(l + 1, t + 1), QPoint(r - 1, t + 1), QPoint(l + 1, b - 1), QPoint(r - 1, b - 1)})
        painter->fillRect(QRect(corner, QSize(1, 1)), soft);
}

// A plain frame line of `width` pixels around `rect`, as the frames of the
// panels have it.
void drawPlainFrame(QPainter *painter, const QRect &rect, const QColor &colour, int width) {
    if (width <= 0 || rect.isEmpty())
        return;
    painter->fillRect(QRect(rect.left(), rect.top(), rect.width(), width), colour);
    painter->fillRect(QRect(rect.left(), rect.bottom() - width + 1, rect.width(), width), colour);
    const int inner = rect.height() - 2 * width;
    if (inner <= 0)
        return;
    fillBands(painter, QRect(rect.left(), rect.top() + width, width, inner), colour);
    fillBands(painter, QRect(rect.right() - width + 1, rect.top() + width, width, inner), colour);
}

bool editable(const QStyleOption *option, const QWidget *widget) {
    if (!(option->state & QStyle::State_Enabled))
        return false;
    if (const auto *edit = qobject_cast<const QLineEdit *>(widget))
        return !edit->isReadOnly();
    return true;
}

bool hasDropDownList(const QComboBox *combo) {
    for (QObject *child : combo->children())
        if (child->inherits("QComboBoxPrivateContainer"))
            return true;
    return false;
}

// A combo box answers a change of style or font by building its drop-down
// list (the list is asked for its item delegate), the largest cost of
// opening a window with a few of them. Before the box is first shown and
// while the list does not exist, nothing needs the news: the list takes the
// box's style and font when it is built on first use, and the box measures
// itself again when first shown. So, until then, the change is handled as a
// plain widget's (repaint, new geometry) and the list is left unbuilt.
bool keepDropDownUnbuilt(QComboBox *combo) {
    // A box never on screen has its window still to be created.
    if (combo->testAttribute(Qt::WA_WState_Created) ||
        combo->sizeAdjustPolicy() != QComboBox::AdjustToContentsOnFirstShow ||
        hasDropDownList(combo))
        return false;
    combo->update();
    combo->updateGeometry();
    return true;
}

// Hands the look on to every widget added below a styled one. A widget is
// given it as it is added, which is still inside its own construction, so
// it is built under the look instead of being told of a new style after it
// (that repolish of every control, and the work each does for it, cost a
// tenth of opening a window). A subtree built elsewhere and moved in, or
// polished unstyled, takes it whole.
class Propagator final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override {
        switch (event->type()) {
        case QEvent::ChildAdded:
        case QEvent::ChildPolished: {
            QObject *child = static_cast<QChildEvent *>(event)->child();
            // Popups of a control (a list box's drop-down) take it as well.
            if (child->isWidgetType() && static_cast<QWidget *>(child)->style() != flatStyle())
                applyFlatStyle(static_cast<QWidget *>(child));
            return false;
        }
        case QEvent::StyleChange:
        case QEvent::FontChange:
            if (auto *combo = qobject_cast<QComboBox *>(watched))
                return keepDropDownUnbuilt(combo);
            return false;
        default: return false;
        }
    }
};

Propagator *propagator() {
    static QPointer<Propagator> shared;
    if (!shared)
        shared = new Propagator(QCoreApplication::instance());
    return shared;
}

} // namespace

namespace {

// Paints each rectangle of `region` under a clip of just that rectangle: under
// the paint event's own clip (the widget less its covering children) even a
// short fill is cut into spans, enough of them for the thread pool.
template <typename Paint> void byRectangle(QPainter *painter, const QRegion &region, Paint paint) {
    painter->save();
    for (const QRect &rect : region) {
        painter->setClipRect(rect);
        paint(rect);
    }
    painter->restore();
}

} // namespace

void paintByRectangle(QPainter *painter, const QRegion &region,
                      const std::function<void(const QRect &)> &paint) {
    byRectangle(painter, region, paint);
}

void fillInBands(QPainter *painter, const QRegion &region, const QBrush &brush) {
    byRectangle(painter, region, [&](const QRect &rect) { fillBands(painter, rect, brush); });
}

void drawImageInBands(QPainter *painter, const QRect &target, const QImage &image,
                      const QRegion &exposed) {
    if (image.isNull() || target.isEmpty())
        return;
    // One scale for every band, so the bands meet as the whole picture would.
    const double scale = double(image.height()) / target.height();
    byRectangle(painter, exposed & target, [&](const QRect &rows) {
        for (int top = target.top(); top <= target.bottom(); top += kFillBand) {
            const int height = std::min(kFillBand, target.bottom() - top + 1);
            if (top > rows.bottom() || top + height <= rows.top())
                continue;
            painter->drawImage(
                QRectF(target.left(), top, target.width(), height), image,
                QRectF(0, (top - target.top()) * scale, image.width(), height * scale));
        }
    });
}

FlatStyle::FlatStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

FlatStyle *flatStyle() {
    // Owned by the application, so it goes with it; a later application
    // gets a new one.
    static QPointer<FlatStyle> shared;
    if (!shared) {
        shared = new FlatStyle;
        shared->setParent(QCoreApplication::instance());
    }
    return shared;
}

void applyFlatStyle(QWidget *root) {
    FlatStyle *style = flatStyle();
    Propagator *filter = propagator();
    auto take = [&](QWidget *w) {
        if (w->style() != style) {
            w->installEventFilter(filter);
            w->setStyle(style);
        }
    };
    take(root);
    // A control being made has no children yet: most calls end here.
    if (root->children().isEmpty())
        return;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        // Top-level widgets below the root (menus, popups) take it when they
        // are first polished, through their parent.
        if (!w->isWindow())
            take(w);
    }
}

void drawFocusFrame(QPainter *painter, const QRect &rect, const QColor &colour) {
    if (rect.width() < 3 || rect.height() < 3)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(QPen(colour, 1, Qt::DotLine));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

void setComboEditable(QComboBox *combo, bool editable) {
    if (!editable || combo->isEditable() || hasDropDownList(combo)) {
        combo->setEditable(editable);
    } else {
        // What setEditable does, less building the drop-down list to choose
        // its item delegate and margins: the list makes that choice itself
        // when it is first built, for the box as it is then.
        auto *edit = new QLineEdit(combo);
        edit->setPalette(combo->palette());
        combo->setLineEdit(edit);
        if (!combo->testAttribute(Qt::WA_Resized))
            combo->adjustSize();
    }
    // The edit field is where the focus stops: it answers to the box's name.
    if (QLineEdit *edit = combo->lineEdit()) {
        edit->setAccessibleName(combo->accessibleName());
        edit->setAccessibleDescription(combo->accessibleDescription());
    }
}

void setSkinTextColour(QPalette &palette, const QColor &text) {
    palette.setColor(QPalette::Active, QPalette::WindowText, text);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, text);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, kDisabledLabel);
}

void FlatStyle::polish(QWidget *widget) {
    QProxyStyle::polish(widget);
    if (qobject_cast<QPushButton *>(widget) || qobject_cast<QToolButton *>(widget) ||
        qobject_cast<QComboBox *>(widget))
        widget->setAttribute(Qt::WA_Hover, true);
    if (auto *tree = qobject_cast<QTreeWidget *>(widget))
        tree->setFrameShape(QFrame::NoFrame);
    if (qobject_cast<QLineEdit *>(widget) || qobject_cast<QComboBox *>(widget)) {
        QPalette p = widget->palette();
        p.setColor(QPalette::Disabled, QPalette::Text, kDisabledText);
        p.setColor(QPalette::Disabled, QPalette::ButtonText, kDisabledText);
        widget->setPalette(p);
    }
}

void FlatStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                              QPainter *painter, const QWidget *widget) const {
    switch (element) {
    case PE_PanelLineEdit: {
        // A line edit inside a combo box is the combo box's to draw.
        if (widget && qobject_cast<const QComboBox *>(widget->parentWidget()))
            return;
        const bool focus = option->state & State_HasFocus;
        drawBox(painter, option->rect, editable(option, widget) ? QColor(Qt::white) : kDisabledFill,
                focus ? kFocusBorder : kBorder);
        return;
    }
    case PE_FrameLineEdit: return; // drawn with the panel
    case PE_FrameGroupBox: drawBox(painter, option->rect, QColor(), kGroupBorder); return;
    case PE_PanelButtonCommand: {
        const bool hover = (option->state & State_MouseOver) && (option->state & State_Enabled);
        const bool down = option->state & (State_Sunken | State_On);
        if (!(option->state & State_Enabled)) {
            drawBox(painter, option->rect, kButtonDisabledFill, kButtonDisabledBorder);
            return;
        }
        drawBox(painter, option->rect,
                down    ? kButtonBorder
                : hover ? kButtonHover
                        : kButtonFill,
                kButtonBorder);
        // White on the blue face, inside the border: the face's colour
        // does not change with the focus.
        if (keyboardFocus(option))
            drawFocusFrame(painter, option->rect.adjusted(3, 3, -3, -3), Qt::white);
        return;
    }
    case PE_FrameFocusRect:
        if (qobject_cast<const QPushButton *>(widget))
            return; // the face draws its own (above)
        break;
    case PE_PanelToolBar:
        // The skin gives a toolbar its colour through its palette.
        painter->fillRect(option->rect, option->palette.window());
        return;
    case PE_PanelButtonTool:
        if ((option->state & State_MouseOver) && (option->state & State_Enabled))
            drawBox(painter, option->rect, kToolHover, QColor());
        return;
    default: break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void FlatStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                            const QWidget *widget) const {
    if (element == CE_ShapedFrame) {
        // Plain boxes, the frames of the panels, drawn in bands (above).
        const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option);
        if (frame && frame->frameShape == QFrame::Box && (frame->state & State_Raised) == 0 &&
            (frame->state & State_Sunken) == 0) {
            drawPlainFrame(painter, frame->rect, frame->palette.color(QPalette::WindowText),
                           frame->lineWidth);
            return;
        }
    }
    if (element == CE_ToolBar) {
        painter->fillRect(option->rect, option->palette.window());
        return;
    }
    if (element == CE_PushButtonLabel) {
        QStyleOptionButton label(*qstyleoption_cast<const QStyleOptionButton *>(option));
        label.palette.setColor(QPalette::ButtonText, (option->state & State_Enabled)
                                                         ? QColor(Qt::white)
                                                         : kButtonDisabledText);
        QProxyStyle::drawControl(element, &label, painter, widget);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void FlatStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                   QPainter *painter, const QWidget *widget) const {
    if (control == CC_ToolButton) {
        // The base look raises a focused flat button: only the frame shows it.
        if (const auto *tool = qstyleoption_cast<const QStyleOptionToolButton *>(option)) {
            QStyleOptionToolButton plain(*tool);
            plain.state &= ~(State_HasFocus | State_KeyboardFocusChange);
            QProxyStyle::drawComplexControl(control, &plain, painter, widget);
        } else {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
        }
        // On the toolbar's light colour the frame is the focus blue; a flat
        // tool button draws no panel to show the focus on otherwise.
        if (keyboardFocus(option))
            drawFocusFrame(painter, option->rect.adjusted(1, 1, -1, -1), kFocusBorder);
        return;
    }
    if (control == CC_ComboBox) {
        const auto *combo = qstyleoption_cast<const QStyleOptionComboBox *>(option);
        const bool enabled = option->state & State_Enabled;
        const bool focus = option->state & State_HasFocus;
        drawBox(painter, option->rect, enabled ? QColor(Qt::white) : kDisabledFill,
                focus ? kFocusBorder : kBorder);
        if (combo && (combo->subControls & SC_ComboBoxArrow)) {
            QStyleOption arrow(*option);
            arrow.rect = subControlRect(CC_ComboBox, combo, SC_ComboBoxArrow, widget);
            arrow.state &= ~(State_Sunken | State_MouseOver);
            proxy()->drawPrimitive(PE_IndicatorArrowDown, &arrow, painter, widget);
        }
        return;
    }
    if (control == CC_GroupBox) {
        const auto *group = qstyleoption_cast<const QStyleOptionGroupBox *>(option);
        if (!group) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        // The title sits on the top border line, with a gap around it.
        const QRect label = subControlRect(CC_GroupBox, group, SC_GroupBoxLabel, widget);
        if (group->subControls & SC_GroupBoxFrame) {
            QRect frame = subControlRect(CC_GroupBox, group, SC_GroupBoxFrame, widget);
            drawBox(painter, frame, QColor(), kGroupBorder);
        }
        if ((group->subControls & SC_GroupBoxLabel) && !group->text.isEmpty()) {
            painter->fillRect(label, group->palette.window());
            proxy()->drawItemText(painter, label, Qt::AlignCenter | Qt::TextShowMnemonic,
                                  group->palette, group->state & State_Enabled, group->text,
                                  QPalette::WindowText);
        }
        return;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

QRect FlatStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                                SubControl sub, const QWidget *widget) const {
    if (control == CC_GroupBox) {
        if (const auto *group = qstyleoption_cast<const QStyleOptionGroupBox *>(option)) {
            const QFontMetrics metrics(group->fontMetrics);
            const int textHeight = metrics.height();
            const QRect all = option->rect;
            switch (sub) {
            case SC_GroupBoxLabel:
                return QRect(all.left() + kGroupTitleIndent, all.top(),
                             metrics.horizontalAdvance(group->text) + 2 * kGroupTitlePadding,
                             textHeight);
            case SC_GroupBoxFrame: return all.adjusted(0, textHeight / 2, 0, 0);
            case SC_GroupBoxContents: return all.adjusted(1, textHeight + kGroupContentGap, -1, -1);
            default: break;
            }
        }
    }
    return QProxyStyle::subControlRect(control, option, sub, widget);
}

QSize FlatStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                                  const QWidget *widget) const {
    QSize s = QProxyStyle::sizeFromContents(type, option, size, widget);
    switch (type) {
    case CT_PushButton: return s.expandedTo(QSize(72, 24));
    case CT_LineEdit:
    case CT_ComboBox: return s.expandedTo(QSize(0, kFieldHeight));
    default: return s;
    }
}

int FlatStyle::pixelMetric(PixelMetric metric, const QStyleOption *option,
                           const QWidget *widget) const {
    if (metric == PM_DefaultFrameWidth &&
        (qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QComboBox *>(widget)))
        return 3; // one of border, two of padding
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QIcon FlatStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption *option,
                              const QWidget *widget) const {
    if (standardIcon != SP_ToolBarHorizontalExtensionButton &&
        standardIcon != SP_ToolBarVerticalExtensionButton)
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    const bool rightToLeft = (option   ? option->direction
                              : widget ? widget->layoutDirection()
                                       : QGuiApplication::layoutDirection()) == Qt::RightToLeft;
    const int key = standardIcon * 2 + (rightToLeft ? 1 : 0);
    auto found = extensionIcons_.constFind(key);
    if (found == extensionIcons_.constEnd())
        found =
            extensionIcons_.insert(key, QProxyStyle::standardIcon(standardIcon, option, widget));
    return *found;
}

} // namespace paramset::controlkit
