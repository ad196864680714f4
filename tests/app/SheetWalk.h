#pragma once

#include "app/OneAppProgramTest.h"
#include "support/FakeGoogle.h"
#include "support/FakeItunes.h"
#include "support/UrlCatcher.h"

#include <QAbstractButton>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <utility>

// Walking every sheet the running program can open, as a person reaches it: the program (against the loopback
// fakes) is searched for what opens a dialog rather than told, so that a sheet added tomorrow is walked without
// a line here. What it presses: every value of the frame's sheets, every command of the menu bar but the window
// ones of File, every kind of button in each workspace and each section of Research, the entries of the menus
// those buttons and the rows of item views open, every tab of Settings, and, in each dialog found, its own
// buttons and menus in turn. Every sheet and prompt the program shows passes through the sheet presenter, which
// records on each the place in the sources that presented it: a dialog shown some other way fails the walk, and at
// the end every place of the source tree that presents must have presented a sheet the walk handed on.
namespace sheetwalk {

// A sheet the walk has open, handed to the walk's callback.
struct Visit {
    QString name;            // the way to it and its title: "App Store app › Markets › generateButton → Generate listing"
    QPointer<QDialog> sheet;  // shown and active
    // Closes every window but the main one and opens the sheet again the way the walk reached it; the new copy
    // (shown and active), or none when the way is no longer there.
    std::function<QDialog*()> reopen;
    // The button whose press opened the sheet (its copy now shown), when a button of a window did.
    QPointer<QAbstractButton> opener;
};

// Closes what pops up while it lives, as a person dismisses it: menus (which a button may run in an event loop of
// their own, so the press would not return), popovers and file choosers. With a choice, the first menu that shows
// triggers that entry instead (a path of indices into actions(), submenus included); with paths, a file chooser
// that shows picks them.
class PopupDriver {
public:
    explicit PopupDriver(QList<int> choice = {}, QStringList chosenPaths = {});
    ~PopupDriver();
    PopupDriver(const PopupDriver&) = delete;
    PopupDriver& operator=(const PopupDriver&) = delete;

    struct Entry {
        QList<int> path;
        QString text;
    };
    bool menuShown() const { return m_menuShown; }
    // The entries a person could pick in the first menu that showed (enabled, shown; submenus opened).
    const QList<Entry>& entries() const { return m_entries; }
    // Any window of these kinds that showed: "popup ClassName", "file chooser".
    const QStringList& dismissed() const { return m_dismissed; }
    // Whether the chosen entry was found in the menu and triggered.
    bool picked() const { return m_picked; }
    // Deals with what is shown now (it also looks every few milliseconds while events are handled).
    void look();
    // Where the keyboard stands after each chooser this driver closed, once the press has settled: the asker's
    // window active again, and a control of it holding the focus where a screen reader finds it (which control is
    // the chooser's rule, and what the program did meanwhile: a workspace shown may take it); one line for each
    // chooser where it is not. A chooser whose window went, or that lies under a sheet the answer opened, is not
    // looked at.
    QStringList focusAfterChoosers() const;
    // The program's own popovers that showed (by their names) and, for each, what is wrong with how the keyboard
    // and a screen reader work it as it first showed (testsupport::popoverProblems).
    const QStringList& popovers() const { return m_popovers; }
    const QStringList& popoverProblems() const { return m_popoverProblems; }
    // Hands each of the program's own popovers to `look` as it first shows, before it is dismissed.
    void lookAtPopovers(std::function<void(QWidget& popover)> look) { m_lookAtPopover = std::move(look); }

private:
    struct ClosedChooser {
        QPointer<QWidget> asker;  // the window it was over
        QString name;
    };

    QList<int> m_choice;
    QStringList m_chosenPaths;
    bool m_picked = false;
    int m_loopLevel = 0;
    bool m_menuShown = false;
    QList<Entry> m_entries;
    QStringList m_dismissed;
    QList<ClosedChooser> m_closedChoosers;
    QStringList m_popovers;
    QStringList m_popoverProblems;
    std::function<void(QWidget&)> m_lookAtPopover;
    bool m_looking = false;
    QTimer m_timer;
};

// Lets what a press started run its course: the program's requests answered (for a while at most), posted events
// and queued calls handled.
void quiesce();

// The program against every loopback fake, with an App Store app and a Google Play app that hold something in
// each workspace: two locales with release notes, keywords (one with a note), preview panels, a snapshot, an
// editable version.
class SheetProgramTest : public OneAppProgramTest {
public:
    void SetUp() override;
    void TearDown() override;
    // The main window's size while the walk runs; an empty one stands for its least.
    virtual QSize windowSize() const { return QSize(1280, 800); }
    // What a test adds to the store before the program starts, beside the App Store app `app`.
    virtual void seedMore(ModelContext& /*seed*/, AppRecord& /*app*/) {}
    // How the walk presses a button of a window: a click, unless a test presses it its own way.
    virtual void pressButton(QAbstractButton& button) { button.click(); }

    AppRecord* appStoreApp() const;
    AppRecord* playApp() const;

    fake::FakeGoogle google;
    fake::FakeItunes itunes;
    QString playPackage;

private:
    std::unique_ptr<apptest::UrlCatcher> m_browser;
};

struct Summary {
    QStringList visited;  // the names of the sheets handed on, in order
    QStringList places;   // the places in the sources that presented them, each once
    QStringList dismissed;  // popups and file choosers closed on the way
    // Where the keyboard was left after a chooser closed, wherever it was not back in the window that asked.
    QStringList chooserFocus;
    QStringList popovers;  // the program's own popovers met on the way, by name
    QStringList popoverProblems;  // what is wrong with how each is worked (PopupDriver::popoverProblems)
};

// The windows the walk meets that are no sheets, each named by the way to it, while it shows: the main window on each
// workspace and section it explores, Settings on each of its tabs, and each of the program's popovers as it first
// shows. The callback only looks.
using WindowLook = std::function<void(QWidget& window, const QString& name)>;

// Opens every sheet the program can open, one after another, and hands each to `visit` while it is shown; the
// callback may press anything in it and reopen it. Hands the other windows it meets to `look`, when given. Fails
// the test for each place of the source tree that presents and presented no sheet handed on, and for each dialog
// shown that the sheet presenter did not present.
Summary walkEverySheet(SheetProgramTest& program, const std::function<void(Visit&)>& visit,
                       const WindowLook& look = {});

// Which of `buttons` are alike, so that one stands for the rest (the tiles of a picker, the rows of a list, the
// countries of a grid): a name for each button's kind, in order.
QStringList kindsOf(const QList<QAbstractButton*>& buttons);

// The places under src/ that hand a sheet or prompt to the sheet presenter, as it records them
// ("src/app/MainWindow.cpp:166").
QStringList presentingPlacesOfTheSourceTree();

// The places under src/ that open a dialog of their own rather than through the presenter, or run an event loop of
// their own: open(), exec() with or without arguments (a dialog's, a menu's, an event loop's), the message box's and
// the input dialog's ready-made prompts, the desktop's ready-made choosers (files, folders, colours, fonts), a
// message box on the stack, a dialog of any class made with new and shown with show()
// ("src/x/View.cpp:12: box->open();"); but for the program's event loop, the store's SQL, a drag, the desktop's
// choosers opened window-modal with open(), the store failing at start-up and the update check's notice.
QStringList strayOpeningsOfTheSourceTree();

} // namespace sheetwalk
