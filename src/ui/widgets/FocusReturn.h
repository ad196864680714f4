#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class QWidget;

// What every toast and every passing banner does with the keyboard focus: one that floats over a window and goes
// away by itself hands the focus, when it hides holding it, back to the widget that had it before it came in, with
// a line edit's caret and selection as they were. Left to Qt, the focus would go on to the next widget in the chain
// as if by Tab, and a line edit there would select all its text, so that the next key typed replaced it.
//
// Made as a child of the floating widget, and lives as long as it.
class FocusReturn : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(FocusReturn)
public:
    explicit FocusReturn(QWidget& floating);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A line edit's text, caret and the other end of its selection, as they were when it lost the focus: it drops
    // its selection then.
    struct Caret {
        QString text;
        int position = 0;
        int anchor = 0;
    };
    struct Holder {
        QPointer<QWidget> widget;
        std::optional<Caret> caret;
    };

    void follow(QWidget* old, QWidget* now);
    void watch(QWidget* widget);
    bool isInside(const QWidget* widget) const;
    void giveBack();

    QWidget& m_floating;
    // The widget with the focus outside the floating one, watched so that its caret is read before it loses it.
    QPointer<QWidget> m_watched;
    std::optional<Caret> m_leftWith;
    // Where the focus came from, last time it came in.
    Holder m_before;
};
