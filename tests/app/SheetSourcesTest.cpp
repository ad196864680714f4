// What the sheet walk reads of the sources: every place that presents a sheet or prompt, and no dialog opened any
// other way, so that a prompt added tomorrow is either a place the walk must reach or a failure here.
#include "app/SheetWalk.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(SheetSourcesTest, EveryDialogIsOpenedThroughTheSheetPresenter)
{
    const QStringList strays = sheetwalk::strayOpeningsOfTheSourceTree();
    EXPECT_TRUE(strays.isEmpty()) << "opened outside the sheet presenter:\n"
                                  << strays.join(u'\n').toStdString();
}

TEST(SheetSourcesTest, ThePlacesThatPresentAreReadFromTheSources)
{
    const QStringList places = sheetwalk::presentingPlacesOfTheSourceTree();
    // One of each kind: the window's own presenter, the frame's, and a view reaching its window's.
    for (const char* file : {"src/app/MainWindow.cpp:", "src/workspace/views/WorkspaceFrameView.cpp:",
                             "src/releases/views/WhatsNewTab.cpp:"}) {
        EXPECT_TRUE(std::any_of(places.cbegin(), places.cend(),
                                [file](const QString& place) { return place.startsWith(QLatin1String(file)); }))
            << file;
    }
    EXPECT_FALSE(std::any_of(places.cbegin(), places.cend(), [](const QString& place) {
        return place.startsWith(QLatin1String("src/ui/content/SheetPresenter"));
    }));
}

} // namespace
