#include "ui/widgets/ScrollPage.h"

#include <QChildEvent>
#include <QEvent>
#include <QLayout>
#include <QPointer>
#include <QScrollArea>
#include <QSizePolicy>
#include <QVariant>
#include <QWidget>

namespace {

// The vertical size policy the content was made with, kept for content whose height stops following its width.
constexpr const char* kOwnPolicy = "scrollPageOwnVerticalPolicy";

// Watches the area's viewport for the content it is given, and each content for changes of its layout.
class ContentHeight final : public QObject {
public:
    explicit ContentHeight(QScrollArea& area)
        : QObject(&area)
        , m_viewport(area.viewport())
    {
        m_viewport->installEventFilter(this);
        if (QWidget* content = area.widget())
            watch(*content);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Asked only of the viewport, known from the start: the area may be on its way out.
        if (watched == m_viewport && event->type() == QEvent::ChildAdded) {
            QObject* child = static_cast<QChildEvent*>(event)->child();
            if (child->isWidgetType())
                watch(*static_cast<QWidget*>(child));
        } else if (event->type() == QEvent::LayoutRequest && watched->isWidgetType()
                   && static_cast<QWidget*>(watched)->parentWidget() == m_viewport) {
            follow(*static_cast<QWidget*>(watched));
        }
        return false;
    }

private:
    void watch(QWidget& content)
    {
        if (!content.property(kOwnPolicy).isValid())
            content.setProperty(kOwnPolicy, int(content.sizePolicy().verticalPolicy()));
        content.installEventFilter(this);
        follow(content);
    }

    // Content whose height follows its width gives no minimum height of its own: the area then takes the height
    // it needs at the area's width (and at least the area's own).
    static void follow(QWidget& content)
    {
        const QLayout* layout = content.layout();
        const bool byWidth = layout ? layout->hasHeightForWidth() : content.sizePolicy().hasHeightForWidth();
        const auto vertical =
            byWidth ? QSizePolicy::Ignored : QSizePolicy::Policy(content.property(kOwnPolicy).toInt());
        QSizePolicy policy = content.sizePolicy();
        if (policy.verticalPolicy() == vertical)
            return;
        policy.setVerticalPolicy(vertical);
        content.setSizePolicy(policy);
    }

    QPointer<QWidget> m_viewport;
};

} // namespace

namespace scrollpage {

void setUp(QScrollArea& area)
{
    area.setWidgetResizable(true);
    for (QObject* child : area.children()) {
        if (dynamic_cast<ContentHeight*>(child))
            return;
    }
    new ContentHeight(area);
}

} // namespace scrollpage
