#include "ui/widgets/CaretInView.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QList>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRect>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace caretinview {

namespace {

const QString kFollower = QStringLiteral("caretFollower");

// A file, colour or font chooser and the like lay out their own fields.
bool isQtsOwnDialog(const QWidget& window)
{
    return window.inherits("QFileDialog") || window.inherits("QColorDialog") || window.inherits("QFontDialog")
           || window.inherits("QInputDialog") || window.inherits("QProgressDialog") || window.inherits("QErrorMessage")
           || window.inherits("QMessageBox");
}

// The caret of `field` in its viewport's coordinates; null for a widget that is not a multi-line field.
QRect caretOf(const QAbstractScrollArea& field)
{
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(&field))
        return plain->cursorRect();
    if (const auto* rich = qobject_cast<const QTextEdit*>(&field))
        return rich->cursorRect();
    return QRect();
}

// Whether `caret` (in the page's viewport coordinates) shows whole in `page`.
bool shows(const QAbstractScrollArea& page, const QRect& caret)
{
    return caret.top() >= 0 && caret.bottom() < page.viewport()->height();
}

// Scrolls `page` up or down as little as shows `caret` (in the page's viewport coordinates) whole, with a line's room
// above and below it where the page has that much; nothing when it shows whole already.
void showInPage(QAbstractScrollArea& page, const QRect& caret)
{
    if (shows(page, caret))
        return;
    const int height = page.viewport()->height();
    const int room = std::clamp((height - caret.height()) / 2, 0, caret.height());
    QScrollBar* bar = page.verticalScrollBar();
    if (caret.top() < 0 || caret.height() + 2 * room > height)
        bar->setValue(bar->value() + caret.top() - room);
    else
        bar->setValue(bar->value() + caret.bottom() + 1 + room - height);
}

// The pages `field` stands in, the innermost first.
QList<QScrollArea*> pagesOf(QAbstractScrollArea& field)
{
    QList<QScrollArea*> pages;
    for (QWidget* part = &field; part && !part->isWindow(); part = part->parentWidget()) {
        QWidget* holder = part->parentWidget();
        auto* page = holder ? qobject_cast<QScrollArea*>(holder->parentWidget()) : nullptr;
        if (page && page->viewport() == holder && page->widget() == part)
            pages.append(page);
    }
    return pages;
}

// Every page `field` stands in, the innermost first, scrolled to show its caret.
void keepCaretInView(QAbstractScrollArea& field)
{
    if (!field.isVisible())
        return;
    const QRect caret = caretOf(field);
    if (caret.isNull())
        return;
    const QWidget* viewport = field.viewport();
    const auto in = [&](const QScrollArea& page) {
        return QRect(viewport->mapTo(page.viewport(), caret.topLeft()), caret.size());
    };
    for (QScrollArea* page : pagesOf(field))
        showInPage(*page, in(*page));
}

// Follows one field's caret, its text and its size for as long as the field lives.
class CaretFollower : public QObject {
public:
    explicit CaretFollower(QAbstractScrollArea& field) : QObject(&field), m_field(&field), m_watched(&field)
    {
        setObjectName(kFollower);
        field.installEventFilter(this);
        if (auto* plain = qobject_cast<QPlainTextEdit*>(&field)) {
            connect(plain, &QPlainTextEdit::cursorPositionChanged, this, &CaretFollower::follow);
            connect(plain, &QPlainTextEdit::textChanged, this, &CaretFollower::follow);
        } else if (auto* rich = qobject_cast<QTextEdit*>(&field)) {
            connect(rich, &QTextEdit::cursorPositionChanged, this, &CaretFollower::follow);
            connect(rich, &QTextEdit::textChanged, this, &CaretFollower::follow);
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Compared as a plain object: a field being destroyed sends its last events (its focus going) after it is no
        // longer a scroll area, where the guarded pointer's cast would be undefined.
        if (watched != m_watched)
            return false;
        // A field that grows with its text is laid out after the edit that grew it: the page shows the caret again
        // once the field has its new size and place.
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
            keepUp();
        else if (event->type() == QEvent::FocusOut)
            m_owed = false;
        return false;
    }

private:
    void follow()
    {
        m_owed = true;
        // Every page the field stands in is heard from when its length changes: the field is laid out before the page
        // it stands in has grown to hold it, and a page laid out anew may pass through a shorter length that pulls
        // it back. A person who scrolls the page by hand takes it over until the caret moves again.
        for (QScrollArea* page : pagesOf(*m_field)) {
            QScrollBar* bar = page->verticalScrollBar();
            connect(bar, &QScrollBar::rangeChanged, this, &CaretFollower::pageChanged, Qt::UniqueConnection);
            connect(bar, &QScrollBar::actionTriggered, this, &CaretFollower::scrolledByHand, Qt::UniqueConnection);
        }
        keepUp();
        // And once the layouts the edit set off have run.
        QTimer::singleShot(0, this, &CaretFollower::keepUp);
    }
    void pageChanged() { keepUp(); }
    void scrolledByHand() { m_owed = false; }
    void keepUp()
    {
        if (m_field && m_owed && m_field->hasFocus())
            keepCaretInView(*m_field);
    }

    QPointer<QAbstractScrollArea> m_field;
    const QObject* m_watched;
    bool m_owed = false;  // the caret moved, and the pages it stands in follow it until scrolled by hand
};

class CaretInView : public QObject {
public:
    explicit CaretInView(QApplication& application) : QObject(&application) { application.installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::FocusIn || !watched->isWidgetType())
            return false;
        auto* field = qobject_cast<QAbstractScrollArea*>(watched);
        if (!qobject_cast<QTextEdit*>(field) && !qobject_cast<QPlainTextEdit*>(field))
            return false;
        if (isQtsOwnDialog(*field->window()) || field->findChild<QObject*>(kFollower, Qt::FindDirectChildrenOnly))
            return false;
        new CaretFollower(*field);
        return false;
    }
};

} // namespace

void install(QApplication& application)
{
    new CaretInView(application);
}

} // namespace caretinview
