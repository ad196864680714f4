#pragma once

#include "ai/core/OpenRouterModelStore.h"
#include "clients/openrouter/OpenRouterClient.h"
#include "settings/SettingsRecordFixture.h"
#include "support/Click.h"
#include "support/Shot.h"
#include "support/Wait.h"

#include <QApplication>
#include <QNetworkAccessManager>
#include <QPalette>
#include <QTest>
#include <QWidget>

#include <memory>

namespace settingstest {

// A settings view (or one of its tabs) on its own store, secret store and preferences; its model picker lists
// a catalogue of its own, which loads only for a test that gives it a key and points the OpenRouter origin at
// a fake.
template <typename View>
class SettingsViewTest : public SettingsRecordTest {
protected:
    void TearDown() override
    {
        view.reset();
        EXPECT_TRUE(testsupport::waitUntil([this] { return !models.isLoading(); }));
        SettingsRecordTest::TearDown();
    }
    template <typename... Args>
    View& show(Args&&... args)
    {
        view = std::make_unique<View>(ctx(), std::forward<Args>(args)...);
        view->resize(720, 620);
        view->show();
        return *view;
    }
    template <typename T>
    T* child(const char* name) const
    {
        return view->template findChild<T*>(QString::fromLatin1(name));
    }
    // Clicks a check box on its box, which sits at its leading edge however wide the box is laid out.
    static void toggle(QWidget* checkBox)
    {
        ASSERT_TRUE(testsupport::click(checkBox, {}, QPoint(8, checkBox->height() / 2)));
    }
    bool shown(const char* name) const
    {
        const auto* widget = child<QWidget>(name);
        return widget && widget->isVisibleTo(view.get());
    }

    QNetworkAccessManager network;
    std::optional<QString> openRouterKey;
    OpenRouterModelStore models{OpenRouterClient(&network, [this] { return openRouterKey; })};
    std::unique_ptr<View> view;
};

// The two palettes the program is looked at in: the platform's own and a dark one.
inline QPalette darkPalette()
{
    QPalette dark;
    const QColor window(0x1e, 0x1e, 0x1e), base(0x2a, 0x2a, 0x2a), button(0x3a, 0x3a, 0x3a);
    const QColor text(0xf2, 0xf2, 0xf2), muted(0x8a, 0x8a, 0x8a);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        dark.setColor(group, QPalette::Window, window);
        dark.setColor(group, QPalette::Base, base);
        dark.setColor(group, QPalette::AlternateBase, window);
        dark.setColor(group, QPalette::Button, button);
        dark.setColor(group, QPalette::Light, button.lighter(130));
        dark.setColor(group, QPalette::Midlight, button.lighter(115));
        dark.setColor(group, QPalette::Mid, button.darker(120));
        dark.setColor(group, QPalette::Dark, window.darker(130));
        dark.setColor(group, QPalette::Shadow, Qt::black);
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            dark.setColor(group, role, disabled ? muted : text);
        dark.setColor(group, QPalette::PlaceholderText, muted);
        dark.setColor(group, QPalette::ToolTipBase, base);
        dark.setColor(group, QPalette::ToolTipText, text);
        dark.setColor(group, QPalette::Highlight, disabled ? button : QColor(0x0a, 0x84, 0xff));
        dark.setColor(group, QPalette::HighlightedText, Qt::white);
        dark.setColor(group, QPalette::Link, QColor(0x4d, 0xa3, 0xff));
    }
    return dark;
}

} // namespace settingstest
