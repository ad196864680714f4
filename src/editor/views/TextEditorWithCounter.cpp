#include "editor/views/TextEditorWithCounter.h"

#include "editor/StoredLineBreaks.h"
#include "editor/WrapRule.h"
#include "ui/theme/ColorRole.h"
#include "ui/theme/TextStyle.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Room between the frame and the text. It is the editor's own margin, not room around the editor: the focus ring is
// laid over the editor's edge, where it would cover the first letters of every line and the top of the first one.
constexpr int kPadding = 6;
constexpr qreal kRadius = 6;

// The rounded frame around the editor: a 1-pixel line in the secondary colour at 30 %.
class EditingArea : public QWidget {
public:
    explicit EditingArea(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor line = colors::color(ColorRole::Secondary, palette());
        line.setAlphaF(float(line.alphaF() * 0.3));
        painter.setPen(QPen(line, 1));
        painter.setBrush(palette().color(QPalette::Base));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    }
};

// A plain-text editor as tall as its text. Shift+Return starts a new line like Return does: a line separator
// (U+2028) in a store text would read back as something other than what the user saw.
class GrowingTextEdit : public QTextEdit {
public:
    explicit GrowingTextEdit(QWidget* parent) : QTextEdit(parent)
    {
        setAcceptRichText(false);
        setFrameShape(QFrame::NoFrame);
        setTabChangesFocus(true);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // As tall as its text, it never scrolls; a scroll bar shown while the height catches up would narrow the
        // text and lay the whole document out again, twice, which a long text pays for in seconds.
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        document()->setDocumentMargin(kPadding);
        viewport()->setAutoFillBackground(false);
        connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
                [this] { updateGeometry(); });
    }

    QSize sizeHint() const override
    {
        return {QTextEdit::sizeHint().width(), int(std::ceil(document()->size().height()))};
    }
    QSize minimumSizeHint() const override
    {
        return {QTextEdit::minimumSizeHint().width(), fontMetrics().height() + 2 * kPadding};
    }

    // Word wrapping unless the text has a stretch without a break opportunity (see WrapRule).
    void wrapFor(const QString& text)
    {
        const auto mode = wraprule::needsWrapAnywhere(text) ? QTextOption::WrapAnywhere
                                                            : QTextOption::WrapAtWordBoundaryOrAnywhere;
        if (wordWrapMode() != mode)
            setWordWrapMode(mode);
    }

protected:
    void insertFromMimeData(const QMimeData* source) override
    {
        // Decided before the paste is laid out, which is where a long unbroken paste would hang.
        if (source->hasText() && wraprule::needsWrapAnywhere(source->text()))
            setWordWrapMode(QTextOption::WrapAnywhere);
        QTextEdit::insertFromMimeData(source);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        const bool newLine = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (newLine && (event->modifiers() & Qt::ShiftModifier)) {
            QKeyEvent plain(event->type(), event->key(), event->modifiers() & ~Qt::ShiftModifier, event->text(),
                            event->isAutoRepeat(), ushort(event->count()));
            QTextEdit::keyPressEvent(&plain);
            event->setAccepted(plain.isAccepted());
            return;
        }
        QTextEdit::keyPressEvent(event);
    }
};

} // namespace

TextEditorWithCounter::TextEditorWithCounter(const QString& label, const TextBinding& binding, qint64 limit,
                                             int minHeight, const QList<QWidget*>& controls, QWidget* parent)
    : CountedTextInput(label, binding, limit, controls, parent)
    , m_area(new EditingArea(this))
    , m_edit(new GrowingTextEdit(m_area))
{
    m_area->setObjectName(QStringLiteral("editingArea"));
    m_area->setMinimumHeight(minHeight);
    auto* inside = new QVBoxLayout(m_area);
    inside->setContentsMargins(0, 0, 0, 0);
    inside->addWidget(m_edit);
    m_edit->setObjectName(QStringLiteral("textEditor"));
    m_edit->setFont(textstyle::font(TextStyle::Body));
    m_edit->setAccessibleName(label);
    connect(m_edit, &QTextEdit::textChanged, this, &TextEditorWithCounter::editorChanged);
    setEditor(m_area);
}

QString TextEditorWithCounter::displayedText() const
{
    // toPlainText() would turn no-break spaces into plain ones; the raw text keeps them, and its paragraph
    // separators are the line breaks that were typed or shown.
    QString raw = m_edit->document()->toRawText();
    raw.replace(QChar::ParagraphSeparator, u'\n');
    return raw;
}

QString TextEditorWithCounter::editedText(const QString& stored)
{
    // The editor shows every stored line break as "\n"; only the span the user changed leaves the store's text.
    const QString now = displayedText();
    const QString edited = storedlinebreaks::applyEdit(stored, m_displayed, now);
    m_displayed = now;
    static_cast<GrowingTextEdit*>(m_edit)->wrapFor(now);
    return edited;
}

void TextEditorWithCounter::showText(const QString& text)
{
    QTextCursor cursor = m_edit->textCursor();
    const int position = cursor.position();
    const int anchor = cursor.anchor();
    const int scrolled = m_edit->verticalScrollBar()->value();
    static_cast<GrowingTextEdit*>(m_edit)->wrapFor(text);
    m_edit->setPlainText(text);
    m_displayed = displayedText();
    const int end = m_edit->document()->characterCount() - 1;
    cursor = m_edit->textCursor();
    cursor.setPosition(std::min(anchor, end));
    cursor.setPosition(std::min(position, end), QTextCursor::KeepAnchor);
    m_edit->setTextCursor(cursor);
    m_edit->verticalScrollBar()->setValue(scrolled);
}

void TextEditorWithCounter::setEditable(bool editable)
{
    if (m_edit->isReadOnly() == editable)
        m_edit->setReadOnly(!editable);
}
