#pragma once

#include "ui/widgets/Accessibility.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QEvent;
class QWidget;

// What a notice, or the notices that stand for one another, last said (NoticeVoice).
class SaidWords final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    QString words;
};

// What says a notice to assistive tools (accessibility::announceWhenShown): a child of the notice, watching it show,
// hide and change. The notices due in one turn are said together once it has ended, when whatever showed or changed
// them has set all their words: words that several of them show at once (the same failure in every window, a sheet's
// line and the frame's banner under the sheet) are said once, by the one in the active window, else in the open sheet.
class NoticeVoice final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(NoticeVoice)
public:
    NoticeVoice(QWidget& notice, std::function<QString()> words, accessibility::Say when, QObject* together);

    static NoticeVoice* of(const QWidget& notice);

    void setWhen(accessibility::Say when) { m_when = when; }
    // Once the turn has ended.
    void sayLater();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static void sayDue();
    // The words it has to say now: none while hidden, or when it said them last.
    QString news();
    void remember(const QString& words, bool speak);
    QString& said();

    QWidget& m_notice;
    std::function<QString()> m_words;
    accessibility::Say m_when;
    QPointer<QObject> m_together;
    QPointer<SaidWords> m_shared;  // what it said, kept with `together` under its name; none when alone
    QString m_said;                // what it said, when alone
};
