#include "app/ProgramEnding.h"

#include "app/notices/WindDownNotice.h"
#include "platform/system/Log.h"
#include "platform/system/QuitWindDown.h"
#include "ui/content/AsksBeforeClosing.h"
#include "ui/content/SheetWork.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

ProgramEnding::ProgramEnding(QuitWindDown& windDown, std::function<QList<QWidget*>()> windows, QObject* parent)
    : QObject(parent)
    , m_windDown(windDown)
    , m_windows(std::move(windows))
{
}

ProgramEnding::~ProgramEnding() = default;

void ProgramEnding::begin(Way way)
{
    switch (m_stage) {
    case Stage::idle:
        m_way = way;
        if (asks(way)) {
            m_stage = Stage::asking;
            askNext();
        } else {
            windDown();
        }
        return;
    case Stage::asking:
        // A quit leaves the question up to its answer; a signal cannot wait for one.
        if (asks(way))
            return;
        m_way = way;
        windDown();
        return;
    case Stage::windingDown:
        // Ends as the signal would have ended it: by then nothing may refuse.
        if (!asks(way))
            m_way = way;
        return;
    case Stage::closing:
        return;
    }
}

void ProgramEnding::askNext()
{
    if (m_stage != Stage::asking)
        return;
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    // A question already up goes first, whoever raised it: its answer decides.
    for (QWidget* window : windows) {
        const AsksBeforeClosing* sheet = AsksBeforeClosing::of(window);
        QDialog* question = sheet && window->isVisible() ? sheet->closingQuestion() : nullptr;
        if (question && question->isVisible()) {
            awaitAnswer(window, question);
            return;
        }
    }
    for (QWidget* window : windows) {
        const AsksBeforeClosing* sheet = AsksBeforeClosing::of(window);
        if (!sheet || !window->isVisible() || !sheet->asksBeforeClosing())
            continue;
        const QPointer<QWidget> asked(window);
        asked->close();
        if (asked && asked->isVisible() && sheet->closingQuestion()) {
            awaitAnswer(asked, sheet->closingQuestion());
            return;
        }
        // It closed after all, and may have taken others with it: the windows are looked at afresh.
        askNext();
        return;
    }
    windDown();
}

void ProgramEnding::awaitAnswer(QWidget* sheet, QDialog* question)
{
    const quint64 awaited = ++m_awaited;
    const QPointer<QWidget> asking(sheet);
    const auto answered = [this, awaited, asking] {
        // The answer closes the sheet right after its question has closed.
        QTimer::singleShot(0, this, [this, awaited, asking] {
            if (m_stage != Stage::asking || m_awaited != awaited)
                return;
            if (asking && asking->isVisible()) {
                // Kept: the program goes on, and nothing has been wound down.
                m_stage = Stage::idle;
                return;
            }
            askNext();
        });
    };
    connect(question, &QDialog::finished, this, answered, Qt::SingleShotConnection);
    connect(question, &QObject::destroyed, this, answered, Qt::SingleShotConnection);
}

void ProgramEnding::windDown()
{
    m_stage = Stage::windingDown;
    if (!m_windDown.isHolding()) {
        close();
        return;
    }
    diag::log(QStringLiteral("Quorvix"),
              QStringLiteral("ending: held tasks still running: %1").arg(m_windDown.heldWork().size()));
    connect(&m_windDown, &QuitWindDown::finished, this, &ProgramEnding::close, Qt::SingleShotConnection);
    m_notice = new WindDownNotice(m_windDown, m_windows, this);
    m_windDown.begin();
}

void ProgramEnding::close()
{
    if (m_stage != Stage::windingDown)
        return;
    m_stage = Stage::closing;
    // Every sheet has had its say, or was never to have one; one that would stay to tell what its stopped work did
    // has nobody left to tell.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (AsksBeforeClosing* sheet = AsksBeforeClosing::of(window))
            sheet->closeWithoutAsking();
        if (SheetWork* work = SheetWork::of(window))
            work->letGo();
    }
    emit closeNow(m_way);
}

void ProgramEnding::abandon()
{
    m_stage = Stage::idle;
    ++m_awaited;
    delete m_notice;
    m_notice = nullptr;
    if (m_windDown.isRunning())
        m_windDown.reset();
}
