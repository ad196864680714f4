#include "ui/content/SheetPresenter.h"

#include "ui/content/SheetKeyboard.h"
#include "ui/content/WindowModality.h"
#include "ui/widgets/ScreenFit.h"
#include "ui/widgets/Tint.h"
#include "ui/widgets/WrapAnywhereLabel.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

#include <utility>

namespace {

// About the width a message box gives its text before it wraps; less on a narrow screen.
constexpr int kPromptTextWidth = 420;
// The most of the screen's height a prompt's text takes; a longer one scrolls inside the prompt.
constexpr double kMostOfScreenHeight = 0.5;

bool readsAsMarkup(const QLabel& label)
{
    const Qt::TextFormat format = label.textFormat();
    return format == Qt::RichText || format == Qt::MarkdownText
           || (format == Qt::AutoText && Qt::mightBeRichText(label.text()));
}

// A message box shows its texts in labels, which wrap only between words: a name without spaces (a snapshot's, an
// app's) or a server's message would make the prompt wider than the screen, or be cut short. In each label's place
// stands the kit's text that also wraps inside a word longer than its line. The label stays, hidden, and keeps the
// text the box reports: its text(), what assistive tools read, what a copy takes.
void wrapInside(QMessageBox& box, const QRect& screen)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    const struct {
        const char* label;
        const char* text;
    } parts[] = {{"qt_msgbox_label", "promptText"}, {"qt_msgbox_informativelabel", "promptInformativeText"}};
    for (const auto& part : parts) {
        auto* label = box.findChild<QLabel*>(QLatin1String(part.label), Qt::FindDirectChildrenOnly);
        const int at = label ? grid->indexOf(label) : -1;
        if (at < 0 || label->isHidden() || label->text().isEmpty() || readsAsMarkup(*label))
            continue;
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(at, &row, &column, &rows, &columns);
        auto* text = new WrapAnywhereLabel(&box);
        text->setObjectName(QLatin1String(part.text));
        text->setFont(label->font());
        text->setContentsMargins(label->contentsMargins());
        tint::text(text, ColorRole::Primary);
        text->setText(label->text());
        const QFontMetrics metrics(text->font());
        int widest = 0;
        for (const QString& line : label->text().split(u'\n'))
            widest = std::max(widest, metrics.horizontalAdvance(line));
        const QMargins margins = text->contentsMargins();
        const int room = std::min(kPromptTextWidth, screen.width() / 2);
        text->setMinimumWidth(std::min(widest + 1, room) + margins.left() + margins.right() + 2 * text->frameWidth());
        text->setMostLines(std::max(3, int(screen.height() * kMostOfScreenHeight) / metrics.lineSpacing()));
        label->hide();
        grid->addWidget(text, row, column, rows, columns);
    }
}

const char* const kDefaultProperty = "quorvixDefaultButton";
const char* const kPresentedProperty = "quorvixPresentedFrom";

// A marked button (markDefault) is the default, drawn and told as such, while Return would press it: while it can
// act, and while the keyboard is not on a control that takes Return for itself (a field with an action of its own,
// another button, a field of several lines). Drawn as the default otherwise, it would promise Return an action that Return never does ("Add 0 keywords"
// greyed out and framed as the sheet's answer, "Done" framed while Return applies the field's link).
void followDefault(QPushButton& button)
{
    const QWidget* focus = button.window()->focusWidget();
    const bool returnGoesElsewhere = focus && focus != &button && sheetkeyboard::keepsReturnFromDefault(*focus);
    button.setDefault(button.property(kDefaultProperty).toBool() && button.isEnabled() && !returnGoesElsewhere);
}

// Watches the marked buttons' enabled state, for the whole program.
class DefaultFollower : public QObject {
public:
    static DefaultFollower& instance()
    {
        static auto* follower = new DefaultFollower(qApp);
        return *follower;
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::EnabledChange) {
            if (auto* button = qobject_cast<QPushButton*>(watched))
                followDefault(*button);
        }
        return false;
    }

private:
    using QObject::QObject;
};

// Dialogs and button boxes make buttons default on their own: the first accept button when shown, and any button
// that takes the focus, for good (once it is the dialog's default, Return in a field presses it). A sheet's buttons
// are default only where it says so.
QPushButton* settleDefaults(QDialog* sheet)
{
    QPushButton* marked = nullptr;
    for (QPushButton* button : sheet->findChildren<QPushButton*>()) {
        const bool wanted = button->property(kDefaultProperty).toBool();
        button->setAutoDefault(false);
        followDefault(*button);
        marked = wanted ? button : marked;
    }
    return marked;
}

// "src/…" of the path the compiler saw, which may be absolute or relative to the build tree.
QString sourcePlace(const std::source_location& where)
{
    QString path = QString::fromUtf8(where.file_name());
    path.replace(u'\\', u'/');
    const qsizetype tree = path.lastIndexOf(QLatin1String("/src/"));
    if (tree >= 0)
        path = path.mid(tree + 1);
    return path + u':' + QString::number(where.line());
}

} // namespace

SheetPresenter::SheetPresenter(QWidget* window)
    : QObject(window)
    , m_window(window)
{
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { onFocusChanged(now); });
}

SheetPresenter& SheetPresenter::of(QWidget* widget)
{
    QWidget* window = widget->window();
    if (auto* found = window->findChild<SheetPresenter*>(QString(), Qt::FindDirectChildrenOnly))
        return *found;
    return *new SheetPresenter(window);
}

void SheetPresenter::present(QDialog* sheet, WhenCovered whenCovered, std::source_location where)
{
    adopt(sheet, where);
    if (!windowmodality::innermostOver(*m_window)) {
        openOnWindow(sheet);
        return;
    }
    // Closed before its turn comes (what asked for it no longer needs it), it is gone as well.
    connect(sheet, &QDialog::finished, this, [this, closed = QPointer<QDialog>(sheet)] { onFinished(closed); });
    m_asked.append({sheet, whenCovered, where});
    if (m_asked.size() == 1)
        QMetaObject::invokeMethod(this, &SheetPresenter::settleAsked, Qt::QueuedConnection);
}

QDialog* SheetPresenter::current() const
{
    return m_shown.isEmpty() ? nullptr : static_cast<QDialog*>(m_shown.last());
}

QString SheetPresenter::presentedFrom(const QWidget* dialog)
{
    return dialog ? dialog->property(kPresentedProperty).toString() : QString();
}

void SheetPresenter::markDefault(QPushButton* button)
{
    button->setProperty(kDefaultProperty, true);
    button->installEventFilter(&DefaultFollower::instance());
    followDefault(*button);
}

void SheetPresenter::adopt(QDialog* sheet, const std::source_location& where)
{
    // A dialog is a window of the Dialog kind (the desktop's dialog type, transient for its window), whoever
    // built it.
    const Qt::WindowFlags flags = (sheet->windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog;
    QWidget* owner = sheet->parentWidget();
    if (!owner || owner->window() != m_window->window())
        owner = m_window;
    if (owner != sheet->parentWidget() || flags != sheet->windowFlags())
        sheet->setParent(owner, flags);
    sheet->setWindowModality(Qt::WindowModal);
    // Closed while it is not shown yet (close() on a hidden dialog ends nothing else), it is gone as well.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setProperty(kPresentedProperty, sourcePlace(where));
    if (auto* prompt = qobject_cast<QMessageBox*>(sheet))
        wrapInside(*prompt, m_window->screen()->availableGeometry());
    // Sized for a larger screen, it would open with its buttons past this one's edge.
    screenfit::hold(*sheet);
    sheet->hide();
}

void SheetPresenter::openOnWindow(QDialog* sheet)
{
    m_shown.append(static_cast<QObject*>(sheet));
    connect(sheet, &QDialog::finished, this, [this, closed = QPointer<QDialog>(sheet)] { onFinished(closed); });
    // A sheet deleted while shown (by its owner) is let go as well.
    connect(sheet, &QObject::destroyed, this, &SheetPresenter::onDestroyed);
    sheet->open();
    settleDefaults(sheet);
    // Placed as the sheet showed, the keyboard may be on a button that is no longer its default.
    sheetkeyboard::startKeyboard(*sheet);
    emit sheetOpened(sheet);
}

void SheetPresenter::settleAsked()
{
    const QList<Asked> asked = std::exchange(m_asked, {});
    for (const Asked& each : asked) {
        QDialog* sheet = each.sheet;
        if (!sheet)
            continue;  // closed or deleted meanwhile
        disconnect(sheet, nullptr, this, nullptr);
        QWidget* cover = windowmodality::innermostOver(*m_window);
        if (!cover)
            openOnWindow(sheet);
        else if (each.whenCovered == WhenCovered::turnDown)
            sheet->reject();  // its finished tells the asker; the close deletes it
        else
            showOver(cover, sheet, each.where);
    }
}

void SheetPresenter::showOver(QWidget* cover, QDialog* sheet, const std::source_location& where)
{
    // Its parent in this window, which it goes with; `cover` only holds it while it shows over it.
    const QPointer<QWidget> asker = sheet->parentWidget();
    SheetPresenter& above = of(cover);
    above.present(sheet, WhenCovered::showOver, where);
    if (asker && asker != m_window)
        connect(asker, &QObject::destroyed, sheet, [sheet] { delete sheet; });
    auto* under = qobject_cast<QDialog*>(cover);
    if (!under)
        return;
    // The sheet under it closing (its work done, its app removed) would take it along, unseen and unanswered.
    connect(under, &QDialog::finished, sheet,
            [self = QPointer<SheetPresenter>(this), from = QPointer<SheetPresenter>(&above), sheet, asker, where] {
                if (!self || !sheet->isVisible())
                    return;
                if (from)
                    from->release(sheet);
                sheet->setParent(asker ? asker.data() : self->m_window, sheet->windowFlags());
                self->present(sheet, WhenCovered::showOver, where);
            });
}

void SheetPresenter::release(QDialog* sheet)
{
    disconnect(sheet, nullptr, this, nullptr);
    m_shown.removeAll(static_cast<QObject*>(sheet));
}

void SheetPresenter::onFinished(QDialog* closed)
{
    if (!closed)
        return;
    const bool shown = m_shown.contains(static_cast<QObject*>(closed));
    release(closed);
    for (Asked& each : m_asked) {
        if (each.sheet == closed)
            each.sheet = nullptr;
    }
    closed->deleteLater();
    if (shown)
        emit sheetClosed();
}

void SheetPresenter::onDestroyed(QObject* gone)
{
    // Half-destroyed by now: not touched, only let go.
    if (m_shown.removeAll(gone) > 0)
        emit sheetClosed();
}

void SheetPresenter::onFocusChanged(QWidget* now)
{
    // A button the sheet made after it opened (a card's, a row's) would become its default once focused; and the
    // default button is drawn as such only while Return would press it, which depends on where the keyboard is.
    if (!now)
        return;
    for (QObject* sheet : std::as_const(m_shown)) {
        if (now->window() == sheet)
            settleDefaults(static_cast<QDialog*>(sheet));
    }
}
