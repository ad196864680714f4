#pragma once

#include <QList>
#include <QObject>

#include <functional>

class QDialog;
class QuitWindDown;
class QWidget;
class WindDownNotice;

// The one road by which the program ends, whatever asked for it, so that each rule of ending holds for every way:
//
// 1. Asking. Every sheet that asks before it closes (ui/content/AsksBeforeClosing.h) asks, one after the other; a
//    question already up stays, and its answer decides. A sheet the user keeps keeps the program, and nothing has
//    been wound down. A signal or the session's end asks nothing: nobody may be there to answer.
// 2. Winding down. Work that must not be cut off ends as it would (platform/system/QuitWindDown.h), within the
//    patience of each and a grace; meanwhile the windows stay, saying what they wait for (WindDownNotice).
// 3. Closing: `closeNow`, with every sheet that asks told to close without asking again.
//
// A second request while an ending is under way joins it: a quit leaves a question up to its answer; a signal or the
// session's end goes on without one.
class ProgramEnding : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(ProgramEnding)
public:
    enum class Way {
        quit,              // Quit, from any window, by its menu or its key
        lastWindowClosed,  // the last window of ours closed, by its close button, the window manager or Close Window
        signal,            // SIGTERM, SIGINT, SIGHUP
        sessionEnded,      // the desktop session ends
    };

    // `windows`: the program's main windows and its settings window, open now.
    ProgramEnding(QuitWindDown& windDown, std::function<QList<QWidget*>()> windows, QObject* parent = nullptr);
    ~ProgramEnding() override;

    // Whether an ending this way asks the sheets first.
    static bool asks(Way way) { return way == Way::quit || way == Way::lastWindowClosed; }

    void begin(Way way);
    // From the first request until the program has ended, or until the user kept a sheet or a window refused.
    bool isUnderWay() const { return m_stage != Stage::idle; }
    // Every sheet has had its say and the work has ended: the windows are closing.
    bool isClosing() const { return m_stage == Stage::closing; }
    // The windows did not close after all (one refused): the program goes on, and new work may start again.
    void abandon();

signals:
    // Once per ending: the windows close now, and the program ends the `way` it was asked to.
    void closeNow(ProgramEnding::Way way);

private:
    enum class Stage { idle, asking, windingDown, closing };

    void askNext();
    void awaitAnswer(QWidget* sheet, QDialog* question);
    void windDown();
    void close();

    QuitWindDown& m_windDown;
    std::function<QList<QWidget*>()> m_windows;
    Stage m_stage = Stage::idle;
    Way m_way = Way::quit;
    // Which wait for an answer is current: an answer to an older one changes nothing.
    quint64 m_awaited = 0;
    WindDownNotice* m_notice = nullptr;
};
