#include "ui/widgets/NoticeVoice.h"

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QMetaObject>
#include <QSet>
#include <QWidget>

#include <utility>

namespace {

const QString kVoiceName = QStringLiteral("quorvixNoticeVoice");

// The voices due to speak at the end of this turn, in the order they became due.
QList<QPointer<NoticeVoice>>& due()
{
    static QList<QPointer<NoticeVoice>> voices;
    return voices;
}

} // namespace

NoticeVoice::NoticeVoice(QWidget& notice, std::function<QString()> words, accessibility::Say when, QObject* together)
    : QObject(&notice)
    , m_notice(notice)
    , m_words(std::move(words))
    , m_when(when)
    , m_together(together)
{
    setObjectName(kVoiceName);
    notice.installEventFilter(this);
    if (notice.isVisible())
        sayLater();
}

NoticeVoice* NoticeVoice::of(const QWidget& notice)
{
    return notice.findChild<NoticeVoice*>(kVoiceName, Qt::FindDirectChildrenOnly);
}

void NoticeVoice::sayLater()
{
    QList<QPointer<NoticeVoice>>& voices = due();
    if (voices.contains(this))
        return;
    if (voices.isEmpty())
        QMetaObject::invokeMethod(QCoreApplication::instance(), [] { sayDue(); }, Qt::QueuedConnection);
    voices.append(this);
}

bool NoticeVoice::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &m_notice)
        return false;
    // Shown by its own or by a pane or window around it: said if its words are news. Taken down itself, its showing is
    // over, and one in the same words is news again; hidden with what holds it (a window closed, a toolbar swapped
    // for its compact form as the window narrows), it stays what it was, and is not said again when it comes back.
    if (event->type() == QEvent::Show)
        sayLater();
    else if (event->type() == QEvent::HideToParent && m_when == accessibility::Say::eachShowing)
        said().clear();
    return false;
}

void NoticeVoice::sayDue()
{
    QList<std::pair<NoticeVoice*, QString>> news;
    for (const QPointer<NoticeVoice>& voice : std::exchange(due(), {})) {
        if (!voice)
            continue;
        if (const QString words = voice->news(); !words.isEmpty())
            news.append({voice.data(), words});
    }
    QSet<QString> spoken;
    for (qsizetype i = 0; i < news.size(); ++i) {
        const QString words = news.at(i).second;
        if (spoken.contains(words))
            continue;
        spoken.insert(words);
        NoticeVoice* speaker = nullptr;
        for (const QWidget* window : {QApplication::activeWindow(), QApplication::activeModalWidget()}) {
            for (qsizetype j = i; window && !speaker && j < news.size(); ++j) {
                if (news.at(j).second == words && news.at(j).first->m_notice.window() == window)
                    speaker = news.at(j).first;
            }
        }
        if (!speaker)
            speaker = news.at(i).first;
        for (qsizetype j = i; j < news.size(); ++j) {
            if (news.at(j).second == words)
                news.at(j).first->remember(words, news.at(j).first == speaker);
        }
    }
}

QString NoticeVoice::news()
{
    if (!m_notice.isVisible())
        return {};
    const QString words = m_words();
    return words == said() ? QString() : words;
}

void NoticeVoice::remember(const QString& words, bool speak)
{
    said() = words;
    accessibility::setName(m_notice, words);
    accessibility::setRole(m_notice, QAccessible::AlertMessage);
    if (speak)
        accessibility::announceAlert(m_notice);
}

QString& NoticeVoice::said()
{
    if (m_together && !m_shared) {
        const QString key = QStringLiteral("quorvixSaidWords:") + m_notice.objectName();
        m_shared = m_together->findChild<SaidWords*>(key, Qt::FindDirectChildrenOnly);
        if (!m_shared) {
            m_shared = new SaidWords(m_together);
            m_shared->setObjectName(key);
        }
    }
    return m_shared ? m_shared->words : m_said;
}
