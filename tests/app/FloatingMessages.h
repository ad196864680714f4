#pragma once

#include "app/MainWindow.h"
#include "app/OneAppProgramTest.h"
#include "app/root/RootController.h"
#include "keywords/views/CoverageCard.h"
#include "model/ModelContainer.h"
#include "model/ModelContext.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "model/records/Localization.h"
#include "model/records/PreviewSlot.h"
#include "nav/AppNavigationModel.h"
#include "nav/AppView.h"
#include "previews/PreviewDevicePreset.h"
#include "previews/PreviewsController.h"
#include "previews/ScreenshotImport.h"
#include "previews/views/PreviewsView.h"
#include "support/TestImages.h"
#include "support/WindowWalk.h"
#include "ui/widgets/FocusReturn.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

// Every toast and passing banner the program floats over its windows, and how a test makes each show in the running
// program: the walk the tests of what all of them do (their focus, their first showing, their buttons) go through.
// unwalkedFloatingWidgets names any floating widget of the program the walk leaves out.
namespace floating {

struct Message {
    const char* name;   // the floating widget's object name
    const char* kind;   // which of its messages, for a failure's report
    AppView view;       // the workspace it floats over
    int staysMs;        // how long it stays by the workspace's clock; 0: it goes by a timer of its own
    std::function<void(MainWindow&)> show;
};

inline PreviewsController& previews(MainWindow& window)
{
    return window.findChild<PreviewsView*>()->controller();
}

inline const QList<Message>& messages()
{
    static const QList<Message> all{
        {"importToast", "an import that skipped a file", AppView::previews, PreviewsController::kImportToastMs,
         [](MainWindow& window) {
             previews(window).showImportToast(1, {{screenshotimport::Skip::unreadable, QStringLiteral("/tmp/shot.png")}});
         }},
        {"exportToast", "an export", AppView::previews, PreviewsController::kExportToastMs,
         [](MainWindow& window) {
             previews(window).exportFinished(
                 {QStringLiteral("exports/iphone-6.9/01.png"), QStringLiteral("exports/iphone-6.9/02.png")});
         }},
        {"exportToast", "an export with a file drawn without its screenshot", AppView::previews,
         PreviewsController::kExportWarningToastMs,
         [](MainWindow& window) {
             previews(window).exportFinished(
                 {QStringLiteral("exports/iphone-6.9/01.png"), QStringLiteral("exports/iphone-6.9/02.png")},
                 {{QStringLiteral("en-US"), PreviewDevicePreset::iPhone6_9, 2,
                   QStringLiteral("The screenshot does not decode.")}});
         }},
        // Packed without a click, so that the focus stays where a test put it.
        {"packBanner", "a pack of keywords", AppView::research, 0,
         [](MainWindow& window) { window.findChild<CoverageCard*>()->packIntoKeywords(); }},
    };
    return all;
}

// Keeps `message` up while a test looks at it, however slowly the machine runs. Called in the turn of the event loop
// that showed it: the workspace's clock it goes by stands still before it reaches the message's time, and the timer
// of its own it goes by (named after it) waits until `release` is called.
inline void hold(MainWindow& window, const Message& message)
{
    if (message.staysMs > 0) {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        previews(window).setClock([now] { return now; });
    }
    for (QTimer* timer : window.findChildren<QTimer*>(QString::fromLatin1(message.name) + QStringLiteral("Timer")))
        timer->stop();
}

// Lets a message held by `hold` go by its own timer again, for that timer's whole time.
inline void release(MainWindow& window, const Message& message)
{
    for (QTimer* timer : window.findChildren<QTimer*>(QString::fromLatin1(message.name) + QStringLiteral("Timer")))
        timer->start();
}

// What every message needs in the app `appId` of the seeded store: an English (US) listing, a panel to export, and
// tracked terms its keywords field lacks.
inline void seed(ModelContext& context, AppRecord& app, const QString& appId)
{
    context.insert(std::make_unique<Localization>(QStringLiteral("en-US"), QStringLiteral("Tide Tables"), QString(),
                                                  QStringLiteral("tide"), QString(), QString(), QString(),
                                                  std::nullopt, std::nullopt, QDateTime::currentDateTimeUtc()))
        ->setApp(&app);
    context.insert(std::make_unique<PreviewSlot>(appId, QStringLiteral("en-US"), 0, testsupport::pngBytes(), 40, 80));
    for (const char* term : {"tide chart", "surf forecast"})
        context.insert(std::make_unique<Keyword>(QString::fromLatin1(term)))->setApp(&app);
}

// The program with one App Store app seeded for every message, in a 1280×800 window.
class ProgramTest : public OneAppProgramTest {
protected:
    void SetUp() override
    {
        OneAppProgramTest::SetUp();
        std::unique_ptr<ModelContainer> container = makeModelContainer();
        ModelContext& context = container->mainContext();
        AppRecord* tides = seedApp(context, QStringLiteral("Tide Tables"), QStringLiteral("com.example.tides"));
        seed(context, *tides, appId);
        context.save();
        start(std::move(container), QSize(1280, 800));
    }
};

// The floating widgets of the program, in every workspace, that none of `walked` (object names) is.
inline QStringList unwalkedFloatingWidgets(MainWindow& window, RootController& root, const QSet<QString>& walked)
{
    for (AppView view : appview::kAll) {
        root.nav().setActiveView(view);
        testsupport::settle();
    }
    QStringList missing;
    for (const FocusReturn* rule : window.findChildren<FocusReturn*>()) {
        const QString name = rule->parent()->objectName();
        if (!walked.contains(name))
            missing.append(name);
    }
    return missing;
}

} // namespace floating
